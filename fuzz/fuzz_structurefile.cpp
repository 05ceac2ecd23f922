// Structure files of the local archive: any bytes are read as a structure
// or refused with an error, and a structure that was read keeps every rule
// the reader promises.
#include "catalog/error.h"
#include "fuzzcheck.h"
#include "search/structurefile.h"

#include <QHash>
#include <QSet>

namespace {

// True when some assembly contains itself, however deep.
bool hasLoop(const ArchiveStructure &structure)
{
    // Maps each assembly id to the ids of its components; an assembly id listed twice adds its
    // components to the same list, so a loop spread across both entries is still found.
    QHash<int, QList<int>> components;
    for (const ArchiveAssembly &assembly : structure.assemblies)
        for (const ArchiveComponent &component : assembly.components)
            components[assembly.id].append(component.id);
    // An id absent from the hash reads as 0 through value(), meaning not yet visited; meeting a 1
    // means the walk went back to an id still on its own path, which is a loop.
    QHash<int, int> state; // 1 on the way down, 2 done
    for (auto it = components.cbegin(); it != components.cend(); ++it) {
        // A depth-first walk kept on an explicit stack of (id, index of the next component to
        // visit), so a deep chain cannot overflow the call stack; a root that an earlier walk
        // already finished is skipped.
        std::vector<std::pair<int, qsizetype>> stack{{it.key(), 0}};
        if (state.value(it.key()) == 2)
            continue;
        state[it.key()] = 1;
        while (!stack.empty()) {
            auto &[id, next] = stack.back();
            // A component that is not an assembly gets an empty list from value(), so it is
            // finished at once. Example: A holds B and B holds A; from A, B is pushed, then B's
            // component A is still 1 and the check returns true.
            const QList<int> below = components.value(id);
            if (next == below.size()) {
                state[id] = 2;
                stack.pop_back();
                continue;
            }
            const int child = below.at(next++);
            if (state.value(child) == 1)
                return true;
            if (state.value(child) == 0) {
                state[child] = 1;
                stack.push_back({child, 0});
            }
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ArchiveStructure structure;
    try {
        structure = parseStructure(fuzzBytes(data, size), QStringLiteral("structure.json"));
    } catch (const IpcatError &) {
        return 0;
    }
    QSet<int> ids;
    QSet<QString> designations;
    for (const ArchiveObject &object : structure.objects) {
        // These checks run on whatever the parser accepted; any failure aborts through
        // fuzzRequire, and the fuzzer keeps that input.
        fuzzRequire(object.id >= 1, "ids count from 1");
        fuzzRequire(!ids.contains(object.id), "ids are unique");
        ids.insert(object.id);
        fuzzRequire(!object.designation.isEmpty(), "designations are not empty");
        fuzzRequire(!designations.contains(object.designation), "designations are unique");
        designations.insert(object.designation);
        fuzzRequire(object.kind >= 0 && object.kind <= 9, "kinds are 0 to 9");
    }
    // Runs after every object's id is in the set, so an assembly or component may refer to an
    // object listed later in the file.
    for (const ArchiveAssembly &assembly : structure.assemblies) {
        fuzzRequire(ids.contains(assembly.id), "an assembly is an object");
        for (const ArchiveComponent &component : assembly.components) {
            fuzzRequire(ids.contains(component.id), "a component is an object");
            fuzzRequire(!component.quantity.contains(u' '), "quantities hold no space");
        }
    }
    fuzzRequire(!hasLoop(structure), "no assembly contains itself");
    return 0;
}
