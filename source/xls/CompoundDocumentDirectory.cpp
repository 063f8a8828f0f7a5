// The directory: the entries in name order, the tree of nodes over them, paths,
// storages, and the directory's own chain.
#include "CompoundDocumentParts.h"

#include "Windows1250.h"

#include <algorithm>
#include <cstring>

using namespace CompoundFileParts;

namespace
{

// The format's order of siblings: a shorter name first, names of one length by their
// upper-cased units.
bool NameBefore(const std::u16string& a, const std::u16string& b)
{
    // Length decides first, so "ZZ" sorts before "aaa"; only names of equal length reach the
    // upper-cased comparison.
    if (a.size() != b.size())
        return a.size() < b.size();
    return CompareUpperCase(a, b) < 0;
}

} // namespace

// The node does not own its entry; the entry lives in m_entries, and index is that entry's
// position there, so index and list position must move together.
CCompoundDocument::EntryNode::EntryNode(EntryNode* parentNode, DirectoryEntry* nodeEntry, int nodeIndex)
    : parent(parentNode), entry(nodeEntry), index(nodeIndex)
{
}

// Deep trees are taken apart without recursion.
CCompoundDocument::EntryNode::~EntryNode()
{
    // Letting unique_ptr destroy children would recurse once per level of the tree. Instead, each
    // node's children are moved onto this list before the node itself dies, so every destruction
    // finds an empty children vector.
    std::vector<std::unique_ptr<EntryNode>> pending;
    pending.swap(children);
    while (!pending.empty())
    {
        std::unique_ptr<EntryNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children)
            pending.push_back(std::move(child));
        // The moved-from pointers are dropped so the node is destroyed holding nothing.
        node->children.clear();
    }
}

// Searches this node's subtree depth-first with an explicit stack, checking this node first;
// returns null when no node carries the wanted index.
CCompoundDocument::EntryNode* CCompoundDocument::EntryNode::FindByIndex(int wanted)
{
    std::vector<EntryNode*> stack(1, this);
    while (!stack.empty())
    {
        EntryNode* node = stack.back();
        stack.pop_back();
        if (node->index == wanted)
            return node;
        for (auto& child : node->children)
            stack.push_back(child.get());
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Directory

bool CCompoundDocument::CompareEntryNames(const std::u16string& a, const std::u16string& b)
{
    // True when a is before or equal to b, because equal names make NameBefore false both ways.
    // AddEntry uses this to stop at the first entry the new name does not follow.
    return !NameBefore(b, a);
}

// Splits at the last backslash: "a\\b\\c" gives parent "a\\b" and last "c"; "c" gives no parent
// and last "c".
void CCompoundDocument::SplitPath(const std::u16string& path, std::u16string& parent, std::u16string& last,
                                  bool& hasParent)
{
    const std::size_t separator = path.rfind(u'\\');
    // A backslash at position 0 only marks an absolute path, so "\\c" has no parent and its last
    // part is "c".
    if (separator != std::u16string::npos && separator > 0)
    {
        hasParent = true;
        parent = path.substr(0, separator);
        last = path.substr(separator + 1);
    }
    else
    {
        hasParent = false;
        parent.clear();
        last = (!path.empty() && path[0] == u'\\') ? path.substr(1) : path;
    }
}

CCompoundDocument::EntryNode* CCompoundDocument::FindChild(EntryNode* node, const std::u16string& name) const
{
    // A missing storage or an empty name finds nothing, so an empty path segment never matches a
    // child.
    if (!node || name.empty())
        return nullptr;
    // Names differing only in letter case are one name to the format.
    for (auto& child : node->children)
        if (child->entry->Name().size() == name.size() && CompareUpperCase(child->entry->Name(), name) == 0)
            return child.get();
    return nullptr;
}

// Middle child as the storage's child link, a chain of left links down to the first name
// and of right links up to the last.
void CCompoundDocument::LinkChildren(EntryNode* node)
{
    // Relies on children being in name order. They are kept in index order, and indices follow the
    // name-ordered entry list, so the left chain holds smaller names and the right chain larger
    // ones.
    std::vector<std::unique_ptr<EntryNode>>& children = node->children;
    const std::size_t n = children.size();
    if (n == 0)
    {
        node->entry->child = kNoEntry;
        return;
    }
    // Example, n = 5: m = 2 and the storage links to children[2]. The left links run 2→1→0 and the
    // right links run 2→3→4. Children 0 and 1 have no right link; children 3 and 4 have no left
    // link.
    const std::size_t m = n / 2;
    node->entry->child = children[m]->index;
    for (std::size_t i = 0; i <= m; ++i)
    {
        children[i]->entry->leftSibling = i == 0 ? kNoEntry : children[i - 1]->index;
        children[i]->entry->rightSibling = kNoEntry;
    }
    for (std::size_t i = m; i < n; ++i)
    {
        children[i]->entry->rightSibling = i + 1 < n ? children[i + 1]->index : kNoEntry;
        if (i > m)
            children[i]->entry->leftSibling = kNoEntry;
    }
}

void CCompoundDocument::LinkAllChildren()
{
    // Every non-root entry is some storage's child, so relinking each storage and the root
    // rewrites every sibling link in the directory.
    std::vector<EntryNode*> stack(1, m_root.get());
    while (!stack.empty())
    {
        EntryNode* node = stack.back();
        stack.pop_back();
        // Streams hold no children and keep their child link as it is.
        if (node->entry->type != 2)
            LinkChildren(node);
        for (auto& child : node->children)
            stack.push_back(child.get());
    }
}

// Keeps each node's index equal to its position in m_entries after an insert (delta 1) or an erase
// (delta -1) at from. For example, inserting at 3 turns indices 3, 4, 5 into 4, 5, 6.
void CCompoundDocument::ShiftEntryIndices(int from, int delta)
{
    std::vector<EntryNode*> stack(1, m_root.get());
    while (!stack.empty())
    {
        EntryNode* node = stack.back();
        stack.pop_back();
        if (node->index >= from)
            node->index += delta;
        for (auto& child : node->children)
            stack.push_back(child.get());
    }
}

// A node counts as inside itself; the walk follows parent links up to the root.
bool CCompoundDocument::IsInside(const EntryNode* node, const EntryNode* ancestor) const
{
    for (; node; node = node->parent)
        if (node == ancestor)
            return true;
    return false;
}

// The whole directory chain is read and its tree walked without recursion; a link out of
// range, an entry reached twice (a cycle) or an entry of the wrong kind refuses the file.
// The entries reached are then kept in name order.
int CCompoundDocument::LoadDirectory()
{
    std::vector<unsigned char> bytes;
    int result = ReadChain(m_header.firstDirectorySector, bytes, Regular);
    if (result != CD_DONE)
        return result;
    // Bytes after the last whole 128-byte slot are ignored, and a chain too short for one entry
    // has no root.
    const std::size_t slots = bytes.size() / kEntrySize;
    if (slots == 0)
        return CD_CORRUPT;
    std::vector<DirectoryEntry> raw(slots);
    for (std::size_t i = 0; i < slots; ++i)
        raw[i].Read(bytes.data() + i * kEntrySize);
    // Slot 0 must hold the root entry, type 5.
    if (raw[0].type != 5)
        return CD_CORRUPT;

    const std::int32_t count = static_cast<std::int32_t>(slots);
    std::vector<std::int32_t> parentOf(slots, -1);
    std::vector<bool> seen(slots, false);
    std::vector<std::int32_t> reached;
    std::vector<std::pair<std::int32_t, std::int32_t>> pending; // (parent slot, slot)
    // The root is marked first, and any later link to slot 0 is refused as out of range.
    seen[0] = true;
    if (raw[0].child != kNoEntry)
        pending.push_back(std::make_pair(0, raw[0].child));
    while (!pending.empty())
    {
        const std::int32_t parent = pending.back().first;
        const std::int32_t slot = pending.back().second;
        pending.pop_back();
        // A slot that was already seen is reached by two links, which is either a cycle or a
        // shared entry.
        if (slot <= 0 || slot >= count || seen[static_cast<std::size_t>(slot)])
            return CD_CORRUPT;
        const DirectoryEntry& entry = raw[static_cast<std::size_t>(slot)];
        seen[static_cast<std::size_t>(slot)] = true;
        // Only storages (1) and streams (2) may hang below the root. A name must be non-empty and
        // must end with a zero unit within its 32 units.
        if ((entry.type != 1 && entry.type != 2) || entry.name[0] == 0 ||
            std::find(entry.name, entry.name + 32, char16_t(0)) == entry.name + 32)
            return CD_CORRUPT;
        if (entry.type == 2 && entry.child != kNoEntry)
            return CD_CORRUPT;
        // Sibling links keep the parent of the entry they hang from, while a child link opens the
        // entry itself as a new parent.
        parentOf[static_cast<std::size_t>(slot)] = parent;
        reached.push_back(slot);
        if (entry.leftSibling != kNoEntry)
            pending.push_back(std::make_pair(parent, entry.leftSibling));
        if (entry.rightSibling != kNoEntry)
            pending.push_back(std::make_pair(parent, entry.rightSibling));
        if (entry.child != kNoEntry)
            pending.push_back(std::make_pair(slot, entry.child));
    }

    // The slot sort comes first so that stable_sort leaves names that compare equal in slot order,
    // making the result deterministic.
    std::sort(reached.begin(), reached.end());
    std::stable_sort(reached.begin(), reached.end(), [&raw](std::int32_t a, std::int32_t b) {
        return NameBefore(raw[static_cast<std::size_t>(a)].Name(), raw[static_cast<std::size_t>(b)].Name());
    });
    // Maps each old slot to its new position: the root stays 0 and the i-th name in order becomes
    // i + 1. Slots never reached keep -1 and are dropped from the directory.
    std::vector<std::int32_t> indexOf(slots, -1);
    indexOf[0] = 0;
    for (std::size_t i = 0; i < reached.size(); ++i)
        indexOf[static_cast<std::size_t>(reached[i])] = static_cast<std::int32_t>(i + 1);

    m_entries.clear();
    m_entries.push_back(std::unique_ptr<DirectoryEntry>(new DirectoryEntry(raw[0])));
    m_root.reset(new EntryNode(nullptr, m_entries[0].get(), 0));
    std::vector<EntryNode*> nodes(reached.size() + 1, nullptr);
    std::vector<std::unique_ptr<EntryNode>> owned(reached.size() + 1);
    nodes[0] = m_root.get();
    for (std::size_t i = 0; i < reached.size(); ++i)
    {
        std::unique_ptr<DirectoryEntry> entry(new DirectoryEntry(raw[static_cast<std::size_t>(reached[i])]));
        // Rewriting the name zeroes every unit after the terminator and recomputes nameLength; a
        // 5-unit name gets 12.
        SetEntryName(*entry, entry->Name());
        owned[i + 1].reset(new EntryNode(nullptr, entry.get(), static_cast<int>(i + 1)));
        nodes[i + 1] = owned[i + 1].get();
        m_entries.push_back(std::move(entry));
    }
    // Each parent is either the root or a reached slot, so indexOf is valid for it. Nodes are
    // attached in name order, which gives each children list the order LinkChildren needs.
    for (std::size_t i = 0; i < reached.size(); ++i)
    {
        EntryNode* parent = nodes[static_cast<std::size_t>(
            indexOf[static_cast<std::size_t>(parentOf[static_cast<std::size_t>(reached[i])])])];
        owned[i + 1]->parent = parent;
        parent->children.push_back(std::move(owned[i + 1]));
    }
    // The copied entries still carry sibling and child links that name old slots; rebuilding them
    // from the tree replaces those links with the new indices.
    LinkAllChildren();
    // After loading, relative paths resolve from the root.
    m_current = m_root.get();

    return CheckStreamChains();
}

// Every stream, the mini stream included, must lie on a sound chain inside the file that is
// long enough for its size, and no sector may belong to two owners: a truncated file or
// crossed chains are refused when the file is opened, before a write could spread them.
int CCompoundDocument::CheckStreamChains() const
{
    // Block 0 is the header and sector n is block n + 1, so the file holds one sector fewer than
    // it has blocks.
    const std::uint64_t sectors = m_file.GetBlockCount() - 1;
    std::vector<bool> used(m_fat.size(), false);
    std::vector<std::int32_t> chain;
    // A sector may be claimed only once, and only if it lies both inside the file and inside the
    // FAT.
    auto own = [&](std::int32_t sector) {
        if (sector < 0 || static_cast<std::uint64_t>(sector) >= sectors ||
            static_cast<std::size_t>(sector) >= used.size() || used[static_cast<std::size_t>(sector)])
            return false;
        used[static_cast<std::size_t>(sector)] = true;
        return true;
    };
    for (std::int32_t sector : m_fatSectors)
        if (!own(sector))
            return CD_CORRUPT;
    for (std::int32_t sector : m_difSectors)
        if (!own(sector))
            return CD_CORRUPT;
    // The directory, the mini FAT and the mini stream (the root's chain) all lie in regular
    // sectors. A start of end-of-chain yields an empty chain and claims nothing.
    const std::int32_t owners[] = {m_header.firstDirectorySector, m_header.firstMiniFatSector,
                                   m_entries[0]->startSector};
    for (std::int32_t start : owners)
    {
        if (CollectChain(start, Regular, chain) != CD_DONE)
            return CD_CORRUPT;
        for (std::int32_t sector : chain)
            if (!own(sector))
                return CD_CORRUPT;
    }
    // chain still holds the root's chain, the last one collected, and it must cover the mini
    // stream's size: a size of 1000 needs at least 2 sectors of 512.
    const DirectoryEntry* root = m_entries[0].get();
    if (static_cast<std::uint64_t>(chain.size()) * SECTOR_SIZE < EntrySize(root))
        return CD_CORRUPT;
    // Only whole mini sectors inside the root's size count: a size of 1000 gives 15 mini sectors,
    // numbered 0 to 14.
    const std::uint64_t miniSectors = EntrySize(root) / MINI_SECTOR_SIZE;
    std::vector<bool> miniUsed(m_miniFat.size(), false);
    for (std::size_t i = 1; i < m_entries.size(); ++i)
    {
        const DirectoryEntry* entry = m_entries[i].get();
        if (entry->type != 2)
            continue;
        const std::uint32_t size = EntrySize(entry);
        // Streams at or above the cutoff use regular sectors, and smaller ones use mini sectors. A
        // 100-byte stream needs Blocks(100, 64) = 2 mini sectors.
        const bool regular = size >= MINI_STREAM_CUTOFF;
        if (CollectChain(entry->startSector, regular ? Regular : Mini, chain) != CD_DONE ||
            chain.size() < Blocks(size, regular ? SECTOR_SIZE : MINI_SECTOR_SIZE))
            return CD_CORRUPT;
        for (std::int32_t sector : chain)
        {
            if (regular)
            {
                if (!own(sector))
                    return CD_CORRUPT;
            }
            else
            {
                // Mini sectors claim no file sectors. Each must lie inside the mini stream, and no
                // two streams may share one.
                if (static_cast<std::uint64_t>(sector) >= miniSectors || miniUsed[static_cast<std::size_t>(sector)])
                    return CD_CORRUPT;
                miniUsed[static_cast<std::size_t>(sector)] = true;
            }
        }
    }
    return CD_DONE;
}

int CCompoundDocument::WriteDirectory()
{
    // Example: 6 entries need 2 sectors, 1024 bytes, and the last two 128-byte slots stay zero.
    const std::uint32_t sectors = Blocks(m_entries.size(), kEntriesPerSector);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(sectors) * SECTOR_SIZE, 0);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i]->Write(bytes.data() + i * kEntrySize);
    // WriteChain lengthens or trims the directory's chain and updates firstDirectorySector through
    // its reference.
    return WriteChain(bytes.data(), static_cast<std::uint32_t>(bytes.size()), m_header.firstDirectorySector, Regular);
}

int CCompoundDocument::ChangeStorageTo(const std::u16string& path)
{
    // "." and ".." are recognised only as the whole path; ".." at the root stays at the root.
    if (path == u".")
        return CD_DONE;
    if (path == u"..")
    {
        if (m_current->parent)
            m_current = m_current->parent;
        return CD_DONE;
    }
    EntryNode* node = m_current;
    std::size_t position = 0;
    // A leading backslash resolves from the root; any other path resolves from the current
    // storage.
    if (!path.empty() && path[0] == u'\\')
    {
        node = m_root.get();
        position = 1;
    }
    while (position < path.size())
    {
        // A doubled or trailing backslash gives an empty segment, which finds no child and refuses
        // the path.
        std::size_t separator = path.find(u'\\', position);
        if (separator == std::u16string::npos)
            separator = path.size();
        EntryNode* child = FindChild(node, path.substr(position, separator - position));
        // A stream cannot hold entries, so it is no storage on a path.
        if (!child || child->entry->type != 1)
            return CD_NO_STORAGE;
        node = child;
        position = separator + 1;
    }
    // The current storage changes only once every segment has resolved, so a failure leaves it as
    // it was.
    m_current = node;
    return CD_DONE;
}

CCompoundDocument::EntryNode* CCompoundDocument::FindEntry(const std::u16string& path)
{
    // ChangeStorageTo moves m_current, so it is saved and restored: a lookup never changes the
    // current storage. The root itself is never found, because "\\" leaves last empty.
    EntryNode* saved = m_current;
    if (!path.empty() && path[0] == u'\\')
        m_current = m_root.get();
    std::u16string parent, last;
    bool hasParent = false;
    SplitPath(path, parent, last, hasParent);
    EntryNode* node = nullptr;
    // A path without a parent part is looked up in the current storage, or in the root when it is
    // absolute.
    if (!hasParent || ChangeStorageTo(parent) == CD_DONE)
        node = FindChild(m_current, last);
    m_current = saved;
    return node;
}

CCompoundDocument::EntryNode* CCompoundDocument::AddEntry(EntryNode* storage, const std::u16string& name,
                                                          std::uint8_t type, int& result)
{
    if (name.empty())
    {
        result = CD_EMPTY_NAME;
        return nullptr;
    }
    if (name.size() > MAX_NAME_LENGTH)
    {
        result = CD_NAME_TOO_LONG;
        return nullptr;
    }
    if (FindChild(storage, name))
    {
        result = CD_DUPLICATE_NAME;
        return nullptr;
    }
    // A new directory sector may be needed.
    if (!HasRoomFor(1))
    {
        result = CD_TOO_LARGE;
        return nullptr;
    }
    // Entries of every storage share one list in name order. The new entry goes before the first
    // entry whose name it does not follow, so "b" lands between "a" and "c". The search starts at
    // 1 so the root stays first.
    std::size_t position = 1;
    while (position < m_entries.size() && !CompareEntryNames(name, m_entries[position]->Name()))
        ++position;
    std::unique_ptr<DirectoryEntry> entry(new DirectoryEntry);
    SetEntryName(*entry, name);
    entry->type = type;
    // The shift runs before the new node exists, so only existing nodes at or past position move
    // up.
    ShiftEntryIndices(static_cast<int>(position), 1);
    std::unique_ptr<EntryNode> node(new EntryNode(storage, entry.get(), static_cast<int>(position)));
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(position), std::move(entry));
    // After the shift, existing children at or past position have indices above it, so inserting
    // before the first such child keeps the children in index order.
    auto place = std::find_if(
        storage->children.begin(), storage->children.end(),
        [position](const std::unique_ptr<EntryNode>& child) { return child->index > static_cast<int>(position); });
    EntryNode* added = node.get();
    storage->children.insert(place, std::move(node));
    // Any storage may have children whose indices shifted, so every storage's links are rebuilt;
    // nothing is written to the file here.
    LinkAllChildren();
    result = CD_DONE;
    return added;
}

int CCompoundDocument::MakeEntry(const std::u16string& path, std::uint8_t type)
{
    // Same save-and-restore as FindEntry: making an entry leaves the current storage unchanged.
    EntryNode* saved = m_current;
    if (!path.empty() && path[0] == u'\\')
        m_current = m_root.get();
    std::u16string parent, last;
    bool hasParent = false;
    SplitPath(path, parent, last, hasParent);
    int result = CD_DONE;
    // A trailing backslash, as in "a\\", leaves no last name.
    if (last.empty())
    {
        m_current = saved;
        return CD_EMPTY_NAME;
    }
    // ChangeStorageTo failed without moving m_current, so the walk below starts from the same
    // storage. It reuses storages that already exist and adds the missing ones.
    if (hasParent && ChangeStorageTo(parent) != CD_DONE)
    {
        // Every missing storage on the way is made, each in its parent.
        EntryNode* node = m_current;
        std::size_t position = 0;
        // parent is non-empty here, because SplitPath only reports a parent when the backslash is
        // past position 0.
        if (parent[0] == u'\\')
        {
            node = m_root.get();
            position = 1;
        }
        while (position <= parent.size())
        {
            std::size_t separator = parent.find(u'\\', position);
            if (separator == std::u16string::npos)
                separator = parent.size();
            const std::u16string name = parent.substr(position, separator - position);
            // A stream with a segment's name blocks the path, since it cannot hold the next entry.
            EntryNode* child = FindChild(node, name);
            if (!child)
                child = AddEntry(node, name, 1, result);
            else if (child->entry->type != 1)
                result = CD_DUPLICATE_NAME;
            if (result != CD_DONE)
            {
                m_current = saved;
                return result;
            }
            node = child;
            position = separator + 1;
        }
        m_current = node;
    }
    // result carries AddEntry's outcome: an empty, overlong or duplicate name, or no room.
    AddEntry(m_current, last, type, result);
    m_current = saved;
    return result;
}

void CCompoundDocument::RemoveNode(EntryNode* node)
{
    // The node must not be the root, because its parent is used unchecked.
    const int index = node->index;
    EntryNode* parent = node->parent;
    // If the current storage is this node or lies inside it, the current storage moves to the
    // parent so it never points at a destroyed node.
    if (IsInside(m_current, node))
        m_current = parent;
    // Indices above the removed one drop by one, matching m_entries once the entry is erased.
    ShiftEntryIndices(index + 1, -1);
    auto place = std::find_if(parent->children.begin(), parent->children.end(),
                              [node](const std::unique_ptr<EntryNode>& child) { return child.get() == node; });
    // Erasing the unique_ptr destroys the node together with any subtree it still holds; the shown
    // callers remove children first.
    parent->children.erase(place);
    m_entries.erase(m_entries.begin() + index);
    // Links are rebuilt in memory only; the callers here then call Save.
    LinkAllChildren();
}

std::u16string CCompoundDocument::CurrentPath() const
{
    std::vector<const EntryNode*> line;
    // The root is left out because it has no parent; current storage b inside a gives "\\a\\b".
    for (const EntryNode* node = m_current; node && node->parent; node = node->parent)
        line.push_back(node);
    if (line.empty())
        return u"\\";
    std::u16string path;
    for (auto it = line.rbegin(); it != line.rend(); ++it)
        path += u"\\" + (*it)->entry->Name();
    return path;
}

int CCompoundDocument::RemoveStorageAt(const std::u16string& path)
{
    // The storage is found without changing the current storage.
    EntryNode* node = FindEntry(path);
    if (!node || node->entry->type != 1)
        return CD_NO_STORAGE;
    // Only an empty storage is removed here; RemoveStorageTreeAt removes a storage with its
    // contents.
    if (!node->children.empty())
        return CD_NOT_EMPTY;
    RemoveNode(node);
    return Save();
}

int CCompoundDocument::RemoveStorageTreeAt(const std::u16string& path)
{
    // top may also be a stream, in which case order holds it alone.
    EntryNode* top = FindEntry(path);
    if (!top)
        return CD_NO_STORAGE;
    // Children before their storage, streams' sectors released first.
    std::vector<EntryNode*> order;
    // Each node is pushed twice: first unmarked, which re-pushes it marked and then its children.
    // Its children finish before the marked copy is popped, giving children-first order.
    std::vector<std::pair<EntryNode*, bool>> stack(1, std::make_pair(top, false));
    while (!stack.empty())
    {
        auto item = stack.back();
        stack.pop_back();
        if (item.second)
        {
            order.push_back(item.first);
            continue;
        }
        stack.push_back(std::make_pair(item.first, true));
        for (auto& child : item.first->children)
            stack.push_back(std::make_pair(child.get(), false));
    }
    // All streams' sectors are released before any entry is removed. The kind is chosen from the
    // size before the size is reset, and WriteChain sets startSector to end-of-chain through its
    // reference.
    for (EntryNode* node : order)
    {
        DirectoryEntry* entry = node->entry;
        if (entry->type != 2)
            continue;
        const SectorKind kind = EntrySize(entry) >= MINI_STREAM_CUTOFF ? Regular : Mini;
        const int result = WriteChain(nullptr, 0, entry->startSector, kind);
        if (result != CD_DONE)
            return result;
        entry->size = 0;
    }
    // In children-first order, each RemoveNode finds its node already empty.
    for (EntryNode* node : order)
        RemoveNode(node);
    return Save();
}

int CCompoundDocument::RemoveStreamAt(const std::u16string& path)
{
    EntryNode* node = FindEntry(path);
    if (!node || node->entry->type != 2)
        return CD_NO_STREAM;
    // The stream is first written empty through WriteStreamAt, and only then is its entry removed.
    const int result = WriteStreamAt(path, nullptr, 0);
    if (result != CD_DONE)
        return result;
    RemoveNode(node);
    return Save();
}
