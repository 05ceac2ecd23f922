/*
 * Reads a JSON structure file into an ArchiveStructure and refuses anything not exactly in the
 * expected shape, throwing IpcatError with the file's path, the place and the problem. A Reader
 * carries the path, and each of its accessors either returns a checked value or throws through
 * fail. parseStructure reads every object first, building maps between codes and designations. It
 * then reads each assembly's components against those maps. checkNoCycle runs last, once every
 * code is known, and the first problem found ends the read.
 */
#include "structurefile.h"

#include "catalog/error.h"
#include "catalog/textfile.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

namespace {

// Maps Qt's parse error code to the phrase shown to the user; any code not listed gets the general
// "wrong value" phrase.
QString syntaxProblem(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("объект не закрыт знаком \"}\"");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("после имени поля нет \":\"");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("массив не закрыт знаком \"]\"");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("между значениями нет \",\"");
    case QJsonParseError::IllegalNumber:
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("неверное число");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("неверная последовательность с \"\\\"");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("текст не в кодировке UTF-8");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("строка не закрыта кавычкой");
    case QJsonParseError::MissingObject:
        return QStringLiteral("ожидался объект \"{...}\"");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("слишком глубокая вложенность");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("файл слишком велик");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("лишний текст после конца данных");
    default:
        return QStringLiteral("неверное значение");
    }
}

// Validating accessors over parsed JSON; where is the human-readable place, such as "объект №3",
// that starts each message.
class Reader
{
public:
    explicit Reader(const QString &path) : m_path(path) {}

    // Every message has the form: file path in quotes, colon, problem, full stop; callers rely on
    // it never returning.
    [[noreturn]] void fail(const QString &problem) const
    {
        throw IpcatError(QStringLiteral("Файл структуры \"%1\": %2.").arg(m_path, problem));
    }

    QJsonObject parse(const QByteArray &json) const
    {
        // A leading UTF-8 byte order mark is dropped, so a file saved with one reads like one
        // without; offsets below count from after it.
        QByteArray text = json;
        if (text.startsWith("\xEF\xBB\xBF"))
            text.remove(0, 3);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError) {
            const QByteArray before = text.left(error.offset);
            const qsizetype lineStart = before.lastIndexOf('\n') + 1;
            fail(QStringLiteral("ошибка синтаксиса JSON в строке %1, столбце %2: %3")
                     .arg(QString::number(before.count('\n') + 1),
                          QString::number(QString::fromUtf8(before.mid(lineStart)).size() + 1),
                          syntaxProblem(error.error)));
        }
        // Valid JSON whose top level is an array or a scalar is still refused.
        if (!document.isObject())
            fail(QStringLiteral("ожидался объект с полями \"objects\" и \"assemblies\""));
        return document.object();
    }

    // Missing keys are checked first, in the order given, so the first absent one is named; then
    // any key outside the list is refused, so a misspelt field cannot be silently ignored.
    void onlyKeys(const QJsonObject &object, const QStringList &keys, const QString &where) const
    {
        for (const QString &key : keys) {
            if (!object.contains(key))
                fail(QStringLiteral("%1: нет поля \"%2\"").arg(where, key));
        }
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!keys.contains(it.key()))
                fail(QStringLiteral("%1: лишнее поле \"%2\"").arg(where, it.key()));
        }
    }

    QJsonArray array(const QJsonObject &object, const QString &key, const QString &where) const
    {
        const QJsonValue value = object.value(key);
        if (!value.isArray())
            fail(QStringLiteral("%1: поле \"%2\" должно быть массивом").arg(where, key));
        return value.toArray();
    }

    QJsonObject element(const QJsonValue &value, const QString &where) const
    {
        if (!value.isObject())
            fail(QStringLiteral("%1 должен быть объектом \"{...}\"").arg(where));
        return value.toObject();
    }

    int integer(const QJsonObject &object, const QString &key, const QString &where) const
    {
        const QJsonValue value = object.value(key);
        const double number = value.toDouble();
        if (!value.isDouble() || number != std::floor(number) || number < -2147483648.0 ||
            number > 2147483647.0)
            fail(QStringLiteral("%1: поле \"%2\" должно быть целым числом").arg(where, key));
        return int(number);
    }

    // Codes start at 1; zero and negatives are refused after the integer check.
    int id(const QJsonObject &object, const QString &where) const
    {
        const int value = integer(object, QStringLiteral("id"), where);
        if (value < 1)
            fail(QStringLiteral("%1: код \"id\" %2 меньше 1").arg(where, QString::number(value)));
        return value;
    }

    // A string is returned unchanged. Where numbers are allowed, they are printed with up to 15
    // significant digits: 2 gives "2", 0.5 gives "0.5" and 1e20 gives "1e+20". Any other type,
    // including null, fails.
    QString text(const QJsonObject &object, const QString &key, const QString &where,
                 bool numberAllowed) const
    {
        const QJsonValue value = object.value(key);
        if (value.isString())
            return value.toString();
        if (numberAllowed && value.isDouble())
            return QString::number(value.toDouble(), 'g', 15);
        fail(QStringLiteral("%1: поле \"%2\" должно быть %3")
                 .arg(where, key,
                      numberAllowed ? QStringLiteral("текстом или числом")
                                    : QStringLiteral("текстом")));
    }

private:
    QString m_path;
};

// Walks the compositions depth first without recursion, so a deep structure
// cannot exhaust the stack, and names the first cycle it meets.
void checkNoCycle(const ArchiveStructure &structure, const QHash<int, QString> &designations,
                  const Reader &reader)
{
    // Component lists per assembly code; a duplicate component code simply appears twice.
    QHash<int, QList<int>> children;
    for (const ArchiveAssembly &assembly : structure.assemblies) {
        QList<int> &ids = children[assembly.id];
        for (const ArchiveComponent &component : assembly.components)
            ids.append(component.id);
    }
    // OnPath marks codes on the current descent; meeting one again is a back edge, that is, a
    // cycle. Done codes were fully explored and are not walked again, so a shared subassembly is
    // expanded once.
    enum State { Unseen, OnPath, Done };
    QHash<int, State> state;
    for (const ArchiveAssembly &root : structure.assemblies) {
        if (state.value(root.id) != Unseen)
            continue;
        // Each entry holds a code and the index of its next child to visit, which stands in for a
        // recursive call's frame.
        QList<QPair<int, qsizetype>> path{{root.id, 0}};
        state[root.id] = OnPath;
        while (!path.isEmpty()) {
            auto &[id, next] = path.last();
            // operator[] gives a leaf, which has no composition, an empty list, so it is finished
            // on its next turn.
            const QList<int> &ids = children[id];
            if (next == ids.size()) {
                state[id] = Done;
                path.removeLast();
                continue;
            }
            const int child = ids[next++];
            // The cycle is the path from the child's own entry to the top, closed by the child
            // again. For example, A containing B containing A reads "A" → "B" → "A", and an
            // assembly containing itself reads "A" → "A".
            if (state.value(child) == OnPath) {
                QStringList cycle;
                qsizetype from = 0;
                while (path[from].first != child)
                    ++from;
                for (qsizetype i = from; i < path.size(); ++i)
                    cycle.append(QLatin1Char('"') + designations[path[i].first] + QLatin1Char('"'));
                cycle.append(QLatin1Char('"') + designations[child] + QLatin1Char('"'));
                reader.fail(QStringLiteral("сборка входит сама в себя: %1")
                                .arg(cycle.join(QStringLiteral(" → "))));
            }
            if (state.value(child) == Unseen) {
                state[child] = OnPath;
                path.append({child, 0});
            }
        }
    }
}

} // namespace

// Throws on the first problem; a structure is returned only when every check below has passed.
ArchiveStructure parseStructure(const QByteArray &json, const QString &path)
{
    const Reader reader(path);
    const QJsonObject top = reader.parse(json);
    const QString file = QStringLiteral("в файле");
    reader.onlyKeys(top, {QStringLiteral("objects"), QStringLiteral("assemblies")}, file);

    ArchiveStructure structure;
    QHash<int, QString> designations;
    QHash<QString, int> idOfDesignation;
    const QJsonArray objects = reader.array(top, QStringLiteral("objects"), file);
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const QString where = QStringLiteral("объект №%1").arg(i + 1);
        const QJsonObject o = reader.element(objects[i], where);
        reader.onlyKeys(o,
                        {QStringLiteral("id"), QStringLiteral("designation"),
                         QStringLiteral("name"), QStringLiteral("kind")},
                        where);
        // The aggregate's order is code, designation, name, kind; name may be empty, designation
        // may not.
        ArchiveObject object{reader.id(o, where),
                             reader.text(o, QStringLiteral("designation"), where, false),
                             reader.text(o, QStringLiteral("name"), where, false),
                             reader.integer(o, QStringLiteral("kind"), where)};
        // Kinds outside 0 to 9 are refused.
        if (object.kind < 0 || object.kind > 9)
            reader.fail(QStringLiteral("%1: вид \"kind\" %2 вне пределов 0-9")
                            .arg(where, QString::number(object.kind)));
        if (object.designation.isEmpty())
            reader.fail(QStringLiteral("%1: пустое обозначение").arg(where));
        // Codes and designations must both be unique. The second message names the code that
        // already holds the designation.
        if (designations.contains(object.id))
            reader.fail(
                QStringLiteral("%1: код %2 уже занят").arg(where, QString::number(object.id)));
        if (idOfDesignation.contains(object.designation))
            reader.fail(QStringLiteral("%1: обозначение \"%2\" уже есть у объекта с кодом %3")
                            .arg(where, object.designation,
                                 QString::number(idOfDesignation[object.designation])));
        designations.insert(object.id, object.designation);
        idOfDesignation.insert(object.designation, object.id);
        structure.objects.append(object);
    }

    // Codes whose composition was already read; an object's composition may be given only once.
    QSet<int> assembled;
    const QJsonArray assemblies = reader.array(top, QStringLiteral("assemblies"), file);
    for (qsizetype i = 0; i < assemblies.size(); ++i) {
        QString where = QStringLiteral("сборка №%1").arg(i + 1);
        const QJsonObject a = reader.element(assemblies[i], where);
        reader.onlyKeys(a, {QStringLiteral("id"), QStringLiteral("components")}, where);
        ArchiveAssembly assembly{reader.id(a, where), {}};
        // Objects are read completely before any assembly, so an assembly may refer to an object
        // listed anywhere in the objects array.
        if (!designations.contains(assembly.id))
            reader.fail(QStringLiteral("%1: нет объекта с кодом %2")
                            .arg(where, QString::number(assembly.id)));
        if (assembled.contains(assembly.id))
            reader.fail(QStringLiteral("%1: состав объекта \"%2\" уже задан")
                            .arg(where, designations[assembly.id]));
        assembled.insert(assembly.id);
        where = QStringLiteral("состав \"%1\"").arg(designations[assembly.id]);
        const QJsonArray components = reader.array(a, QStringLiteral("components"), where);
        for (qsizetype j = 0; j < components.size(); ++j) {
            const QString at =
                QStringLiteral("%1, компонент №%2").arg(where, QString::number(j + 1));
            const QJsonObject c = reader.element(components[j], at);
            reader.onlyKeys(c,
                            {QStringLiteral("id"), QStringLiteral("position"),
                             QStringLiteral("quantity"), QStringLiteral("unit")},
                            at);
            // Position and quantity may be given as numbers and become text; unit must be text.
            ArchiveComponent component{reader.id(c, at),
                                       reader.text(c, QStringLiteral("position"), at, true),
                                       reader.text(c, QStringLiteral("quantity"), at, true),
                                       reader.text(c, QStringLiteral("unit"), at, false)};
            // A component must name an existing object, which need not have a composition of its
            // own; self-containment is left to the cycle check.
            if (!designations.contains(component.id))
                reader.fail(QStringLiteral("%1: нет объекта с кодом %2")
                                .arg(at, QString::number(component.id)));
            // The archive hands quantity and unit over as one text split at
            // the first space.
            if (component.quantity.contains(QLatin1Char(' ')))
                reader.fail(QStringLiteral("%1: в количестве \"%2\" есть пробел")
                                .arg(at, component.quantity));
            // Components keep the file's order.
            assembly.components.append(component);
        }
        structure.assemblies.append(assembly);
    }
    // Run only after all assemblies are read, so every child code in a cycle has a designation to
    // name.
    checkNoCycle(structure, designations, reader);
    return structure;
}

// The path is used both to read the bytes and to name the file in every message.
ArchiveStructure readStructureFile(const QString &path)
{
    return parseStructure(readFileBytes(path), path);
}
