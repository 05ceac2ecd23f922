#include "import.h"

#include "S4_TLB.h"
#include "searchtext.h"

TArtData ReadArtData(SearchServer &server, int id)
{
    TArtData entry;
    server.OpenObject(id);
    entry.Id = id;
    entry.Designation = fromSearchField(server.GetDesignation());
    entry.Name = fromSearchField(server.GetName());
    entry.Kind = server.GetKind();
    entry.Position = fromSearchPosition(server.GetPosition());
    if (entry.Position.isEmpty())
        entry.Position = QStringLiteral("0");
    // Split on the archive's own text, then convert each part.
    const QString quantity = server.GetQuantity();
    const qsizetype space = quantity.indexOf(u' ');
    entry.Quantity = space < 0 ? QString() : fromSearchField(quantity.left(space));
    entry.UnitName = fromSearchField(space < 0 ? quantity : quantity.mid(space + 1));
    server.CloseObject();
    return entry;
}

namespace {

// The components of an assembly in the server's order; the composition is
// closed again before any of them is walked, so one stays open at a time.
std::vector<TArtData> readComposition(ImportWalk &walk, int assembly)
{
    SearchServer &server = walk.server;
    server.OpenComposition(assembly);
    server.GetItemCount();
    server.FirstItem();
    const int count = server.GetItemCount();
    std::vector<TArtData> components;
    components.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        components.push_back(ReadArtData(server, server.GetItemId()));
        if (walk.tick)
            walk.tick();
        server.NextItem();
    }
    server.CloseComposition();
    return components;
}

} // namespace

void AddArtBranch(ImportWalk &walk, const TArtData &entry, std::vector<TreeNode> &siblings)
{
    // One frame per open assembly: where its children go and which
    // component comes next. `children` stays valid while the frame is on
    // the stack, because its node's siblings only grow after it is done.
    struct Frame {
        int assembly;
        std::vector<TreeNode> *children;
        std::vector<TArtData> components;
        size_t next;
    };
    std::vector<Frame> stack;
    const auto add = [&](const TArtData &art, std::vector<TreeNode> &into) {
        into.push_back(
            {MakeNodeText(art.Position, art.Designation, art.Name, art.Quantity, art.UnitName),
             {}});
        if (art.Kind != 3)
            return;
        if (walk.ancestors.contains(art.Id)) {
            if (!walk.repeated.contains(art.Designation))
                walk.repeated.append(art.Designation);
            return;
        }
        std::vector<TArtData> components = readComposition(walk, art.Id);
        walk.ancestors.insert(art.Id);
        stack.push_back({art.Id, &into.back().children, std::move(components), 0});
    };
    add(entry, siblings);
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next == top.components.size()) {
            walk.ancestors.remove(top.assembly);
            stack.pop_back();
            continue;
        }
        const TArtData component = std::move(top.components[top.next++]);
        if (component.Kind >= 3 && component.Kind <= 8)
            add(component, *top.children);
    }
}

void importSelection(ImportWalk &walk, CatalogTree &imported,
                     const std::function<void()> &beforeImport)
{
    SearchServer &server = walk.server;
    server.OpenArchive();
    server.LoadSelection();
    if (server.GetSelectionCount() != 0) {
        if (beforeImport)
            beforeImport();
        const int id = server.GetSelectedId(0);
        server.OpenObject(id);
        server.GetDesignation();
        if (server.GetKind() == 3)
            AddArtBranch(walk, ReadArtData(server, id), imported);
        server.CloseObject();
    }
    server.CloseArchive();
}
