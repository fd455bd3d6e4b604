/*
 * Represents scene paths as pointers to interned nodes, so that equal paths share one node and
 * comparing or hashing a path needs just the pointer. Text is turned into nodes by _Parse, and the
 * Append and Parent methods step from node to node; new nodes come from Sdf_PathNode::Find, which
 * looks them up in one process-wide table under a shared mutex. Queries walk the parent chain,
 * using the stored element count to bring two paths to equal depth. The empty path is a null node,
 * and it is also the result when an operation fails.
 */
#include "pxr/usd/sdf/path.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/hash.h"

#include <algorithm>
#include <mutex>
#include <ostream>
#include <shared_mutex>
#include <tuple>
#include <unordered_map>

PXR_NAMESPACE_OPEN_SCOPE

// One interned node per distinct path. A node knows its parent, so the
// elements of a path are a chain up to one of the two roots ("/" and ".").
// Nodes are never freed: SdfPath holds a bare pointer, and GetText must stay
// valid for the life of the process.
class Sdf_PathNode
{
public:
    // The order matters: operator< compares kinds to put a prim ahead of a property of the same
    // name.
    enum Kind { AbsoluteRoot, RelativeRoot, Prim, Property };

    // The text is built from the parent's finished text, so the parent must exist first. Roots
    // count 0 elements; '/A/B' and '/A.x' both count 2.
    Sdf_PathNode(const Sdf_PathNode *parent, Kind kind, const TfToken &name)
        : parent(parent), kind(kind), name(name),
          elementCount(parent ? parent->elementCount + 1 : 0),
          text(_MakeText(parent, kind, name))
    {
    }

    // Null for the two roots and for no other node, which is what the upward loops test.
    const Sdf_PathNode *parent;
    const Kind kind;
    const TfToken name;
    const size_t elementCount;
    const TfToken text;

    bool IsAbsolute() const { return GetRoot()->kind == AbsoluteRoot; }
    const Sdf_PathNode *GetRoot() const
    {
        const Sdf_PathNode *node = this;
        while (node->parent) {
            node = node->parent;
        }
        return node;
    }
    // Climbs until at most \p count elements are left: '/A/B/C' with 1 gives '/A', with 0 the
    // root. A count at or above the node's own returns the node itself.
    const Sdf_PathNode *AncestorAtCount(size_t count) const
    {
        const Sdf_PathNode *node = this;
        while (node->elementCount > count) {
            node = node->parent;
        }
        return node;
    }

    /// The node \p name of \p kind under \p parent, made on first use.
    static const Sdf_PathNode *Find(const Sdf_PathNode *parent, Kind kind,
                                    const TfToken &name);
    static const Sdf_PathNode *GetAbsoluteRoot();
    static const Sdf_PathNode *GetRelativeRoot();

private:
    static TfToken _MakeText(const Sdf_PathNode *parent, Kind kind,
                             const TfToken &name)
    {
        switch (kind) {
        case AbsoluteRoot:
            return TfToken("/");
        case RelativeRoot:
            return TfToken(".");
        case Prim:
            // The root's text already is the slash; joining as below would give '//A'.
            if (parent->kind == AbsoluteRoot) {
                return TfToken("/" + name.GetString());
            }
            // Children of '.' are written without it: 'A', not './A'.
            if (parent->kind == RelativeRoot) {
                return name;
            }
            return TfToken(parent->text.GetString() + "/" + name.GetString());
        case Property:
            // The root's own dot is dropped, or the property x would read '..x' instead of '.x'.
            if (parent->kind == RelativeRoot) {
                return TfToken("." + name.GetString());
            }
            return TfToken(parent->text.GetString() + "." + name.GetString());
        }
        return TfToken();
    }
};

namespace {

// Identifies a node by its place and not by its text. The kind keeps the prim '/A/x' and the
// property '/A.x' apart, as both have parent '/A' and name 'x'.
struct _NodeKey {
    const Sdf_PathNode *parent;
    Sdf_PathNode::Kind kind;
    TfToken name;

    bool operator==(const _NodeKey &o) const
    {
        return parent == o.parent && kind == o.kind && name == o.name;
    }
};

struct _NodeKeyHash {
    size_t operator()(const _NodeKey &k) const
    {
        return TfHash::Combine(static_cast<const void *>(k.parent), int(k.kind),
                               k.name);
    }
};

struct _NodeTable {
    std::shared_mutex mutex;
    std::unordered_map<_NodeKey, const Sdf_PathNode *, _NodeKeyHash> nodes;
};

// Reached through a pointer that is never destroyed, so paths held by
// static objects of other libraries stay valid until the process ends.
_NodeTable &_GetTable()
{
    static _NodeTable *table = new _NodeTable;
    return *table;
}

const TfToken &_ParentToken()
{
    static const TfToken *token = new TfToken("..");
    return *token;
}

// Takes an unsigned char because plain char may be signed, and bytes from 0x80 up would then
// compare as negative; callers cast.
bool _IsIdentifierStart(unsigned char c)
{
    // Bytes of UTF-8 sequences are accepted as letters.
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           c >= 0x80;
}

bool _IsIdentifierChar(unsigned char c)
{
    // Digits count here but not at the start, so 'a1' is an identifier and '1a' is not.
    return _IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

} // namespace

// Does not check the name; callers validate it, or pass the '..' token, before they get here.
const Sdf_PathNode *Sdf_PathNode::Find(const Sdf_PathNode *parent, Kind kind,
                                       const TfToken &name)
{
    _NodeTable &table = _GetTable();
    const _NodeKey key{parent, kind, name};
    {
        // Most calls meet an existing node, so many threads can look at once. The lock ends with
        // the block because a shared lock cannot be upgraded to the exclusive one below.
        std::shared_lock<std::shared_mutex> lock(table.mutex);
        auto it = table.nodes.find(key);
        if (it != table.nodes.end()) {
            return it->second;
        }
    }
    std::unique_lock<std::shared_mutex> lock(table.mutex);
    // Another thread may have added the key between the two locks; emplace() then finds that entry
    // and no second node is made. The null placeholder is filled before the exclusive lock is
    // released, so readers do not see it.
    auto [it, inserted] = table.nodes.emplace(key, nullptr);
    if (inserted) {
        it->second = new Sdf_PathNode(parent, kind, name);
    }
    return it->second;
}

const Sdf_PathNode *Sdf_PathNode::GetAbsoluteRoot()
{
    // The static is initialised once, even with several threads, and later calls need no table
    // lock.
    static const Sdf_PathNode *node = Find(nullptr, AbsoluteRoot, TfToken());
    return node;
}

const Sdf_PathNode *Sdf_PathNode::GetRelativeRoot()
{
    static const Sdf_PathNode *node = Find(nullptr, RelativeRoot, TfToken());
    return node;
}

namespace {

using _Node = Sdf_PathNode;

// Parses \p text into a node; null with \p error set when ill-formed.
const _Node *_Parse(const std::string &text, std::string *error)
{
    // Leaves the error text unset; the constructor treats empty text as the empty path without a
    // warning, and IsValidPathString() supplies its own message.
    if (text.empty()) {
        return nullptr;
    }
    const _Node *node = nullptr;
    size_t pos = 0;
    if (text[0] == '/') {
        node = _Node::GetAbsoluteRoot();
        pos = 1;
        while (pos < text.size() && text[pos] == '/') {
            ++pos;
        }
        if (pos != 1) {
            *error = "repeated '/'";
            return nullptr;
        }
    } else {
        node = _Node::GetRelativeRoot();
        // Handled apart, because the loop would take a lone dot for a property with an empty name.
        if (text == ".") {
            return node;
        }
    }

    // Stays true while only '..' has been read: '../../A' is accepted, 'A/../B' is not. It starts
    // false for absolute paths, so '/..' is refused.
    bool leadingParents = node->kind == _Node::RelativeRoot;
    while (pos < text.size()) {
        // A property: '.' then a namespaced identifier, and nothing after it.
        if (text[pos] == '.' && (pos + 1 >= text.size() || text[pos + 1] != '.')) {
            if (node->kind == _Node::Property) {
                *error = "a property cannot have a property";
                return nullptr;
            }
            if (node->kind == _Node::AbsoluteRoot) {
                *error = "the root cannot have a property";
                return nullptr;
            }
            // The name is all the remaining text, so anything after a property makes it invalid:
            // '/A.x/B' yields the name 'x/B', which is rejected.
            const std::string name = text.substr(pos + 1);
            if (!SdfPath::IsValidNamespacedIdentifier(name)) {
                *error = "invalid property name '" + name + "'";
                return nullptr;
            }
            return _Node::Find(node, _Node::Property, TfToken(name));
        }
        if (node->kind == _Node::Property) {
            *error = "a property cannot have children";
            return nullptr;
        }
        size_t end = pos;
        // Stops at a slash, or at a dot inside an element that does not start with one. 'A.x' ends
        // after 'A' and leaves '.x' for the next round, while '..' is read whole.
        while (end < text.size() && text[end] != '/' &&
               !(text[end] == '.' && end > pos && text[pos] != '.')) {
            ++end;
        }
        const std::string element = text.substr(pos, end - pos);
        if (element == "..") {
            if (!leadingParents) {
                *error = "'..' only at the start of a relative path";
                return nullptr;
            }
            // Stored as a prim node named '..', so it counts as an element: '../A' has 2.
            node = _Node::Find(node, _Node::Prim, _ParentToken());
        } else if (SdfPath::IsValidIdentifier(element)) {
            leadingParents = false;
            node = _Node::Find(node, _Node::Prim, TfToken(element));
        } else {
            *error = element.empty() ? std::string("empty element")
                                     : "invalid prim name '" + element + "'";
            return nullptr;
        }
        pos = end;
        if (pos < text.size() && text[pos] == '/') {
            // Skips a single slash; in '/A//B' the next round starts on the second one, reads an
            // empty element and fails.
            ++pos;
            if (pos == text.size()) {
                *error = "trailing '/'";
                return nullptr;
            }
        }
    }
    return node;
}

// \p path with the element of node \p n appended.
SdfPath _AppendElementOf(const SdfPath &path, const _Node *n)
{
    if (n->kind == _Node::Property) {
        return path.AppendProperty(n->name);
    }
    // A '..' is resolved, not appended, where there is something to remove: '/A' becomes '/',
    // while '.' becomes '..'.
    if (n->name == _ParentToken()) {
        return path.GetParentPath();
    }
    return path.AppendChild(n->name);
}

} // namespace

SdfPath::SdfPath(const std::string &path)
{
    std::string error;
    _node = _Parse(path, &error);
    // Ill-formed text leaves the node null, so apart from the warning the result is the empty
    // path.
    if (!_node && !path.empty()) {
        TF_WARN("Ill-formed SdfPath <%s>: %s", path.c_str(), error.c_str());
    }
}

const SdfPath &SdfPath::EmptyPath()
{
    static const SdfPath path;
    return path;
}

const SdfPath &SdfPath::AbsoluteRootPath()
{
    static const SdfPath path(Sdf_PathNode::GetAbsoluteRoot());
    return path;
}

const SdfPath &SdfPath::ReflexiveRelativePath()
{
    static const SdfPath path(Sdf_PathNode::GetRelativeRoot());
    return path;
}

bool SdfPath::IsAbsolutePath() const { return _node && _node->IsAbsolute(); }

bool SdfPath::IsAbsoluteRootPath() const
{
    return _node && _node->kind == Sdf_PathNode::AbsoluteRoot;
}

bool SdfPath::IsPrimPath() const
{
    // The path '.' counts as a prim path, which lets AppendProperty() build '.x' from it; '/' does
    // not.
    return _node && (_node->kind == Sdf_PathNode::Prim ||
                     _node->kind == Sdf_PathNode::RelativeRoot);
}

bool SdfPath::IsAbsoluteRootOrPrimPath() const
{
    return IsAbsoluteRootPath() || IsPrimPath();
}

bool SdfPath::IsRootPrimPath() const
{
    return _node && _node->kind == Sdf_PathNode::Prim &&
           _node->parent->kind == Sdf_PathNode::AbsoluteRoot;
}

bool SdfPath::IsPropertyPath() const
{
    return _node && _node->kind == Sdf_PathNode::Property;
}

bool SdfPath::IsNamespacedPropertyPath() const
{
    return IsPropertyPath() &&
           _node->name.GetString().find(':') != std::string::npos;
}

size_t SdfPath::GetPathElementCount() const
{
    return _node ? _node->elementCount : 0;
}

const TfToken &SdfPath::GetToken() const
{
    // A reference is returned, so the empty case needs an object that outlives the call.
    static const TfToken empty;
    return _node ? _node->text : empty;
}

const std::string &SdfPath::GetString() const { return GetToken().GetString(); }

const char *SdfPath::GetText() const { return GetToken().GetText(); }

const TfToken &SdfPath::GetNameToken() const
{
    static const TfToken *dot = new TfToken(".");
    static const TfToken *slash = new TfToken("/");
    static const TfToken empty;
    if (!_node) {
        return empty;
    }
    // Root nodes are interned with an empty name, so their names are supplied here. A property's
    // name comes without its dot.
    switch (_node->kind) {
    case Sdf_PathNode::RelativeRoot:
        return *dot;
    case Sdf_PathNode::AbsoluteRoot:
        return *slash;
    default:
        return _node->name;
    }
}

const std::string &SdfPath::GetName() const { return GetNameToken().GetString(); }

std::string SdfPath::GetElementString() const
{
    if (IsPropertyPath()) {
        // With the dot, AppendElementString() can tell the property from a child of the same name.
        return "." + _node->name.GetString();
    }
    return GetName();
}

TfToken SdfPath::GetElementToken() const { return TfToken(GetElementString()); }

SdfPath SdfPath::GetParentPath() const
{
    // Nothing lies above '/', so its parent is the empty path.
    if (!_node || _node->kind == Sdf_PathNode::AbsoluteRoot) {
        return SdfPath();
    }
    // Above "." and "..", a relative path climbs with more "..".
    if (_node->kind == Sdf_PathNode::RelativeRoot ||
        (_node->kind == Sdf_PathNode::Prim && _node->name == _ParentToken())) {
        return SdfPath(Sdf_PathNode::Find(_node, Sdf_PathNode::Prim, _ParentToken()));
    }
    // Drops the last element: '/A.x' gives '/A', 'A' gives '.', and '../A' gives '..'.
    return SdfPath(_node->parent);
}

SdfPath SdfPath::GetPrimPath() const
{
    const Sdf_PathNode *node = _node;
    while (node && node->kind == Sdf_PathNode::Property) {
        node = node->parent;
    }
    return SdfPath(node);
}

// GetPrimPath() strips just properties and returns '/' unchanged, so it serves here as well.
SdfPath SdfPath::GetAbsoluteRootOrPrimPath() const { return GetPrimPath(); }

SdfPath SdfPath::AppendChild(const TfToken &childName) const
{
    // Bad names and places are warnings, as in USD.
    if (!_node || _node->kind == Sdf_PathNode::Property) {
        TF_WARN("Cannot append child '%s' to path '%s'.", childName.GetText(), GetText());
        return SdfPath();
    }
    // Must precede the identifier check, which would refuse '..' as a name.
    if (childName == _ParentToken()) {
        return GetParentPath();
    }
    if (!IsValidIdentifier(childName.GetString())) {
        TF_WARN("Invalid prim name '%s'", childName.GetText());
        return SdfPath();
    }
    return SdfPath(Sdf_PathNode::Find(_node, Sdf_PathNode::Prim, childName));
}

SdfPath SdfPath::AppendProperty(const TfToken &propName) const
{
    // An invalid name gives the empty path silently, as in USD.
    if (!IsValidNamespacedIdentifier(propName.GetString())) {
        return SdfPath();
    }
    // Turns away '/', property paths and the empty path. As the name is checked first, a bad name
    // on such a path gives no warning.
    if (!IsPrimPath()) {
        TF_WARN("Can only append a property '%s' to a prim path (%s)", propName.GetText(), GetText());
        return SdfPath();
    }
    return SdfPath(Sdf_PathNode::Find(_node, Sdf_PathNode::Property, propName));
}

SdfPath SdfPath::AppendElementString(const std::string &element) const
{
    // Tested before the leading dot, or '..' would be taken for a property named '.'.
    if (element == "..") {
        return GetParentPath();
    }
    if (!element.empty() && element[0] == '.') {
        return AppendProperty(TfToken(element.substr(1)));
    }
    return AppendChild(TfToken(element));
}

SdfPath SdfPath::AppendPath(const SdfPath &newSuffix) const
{
    if (!_node || newSuffix.IsEmpty()) {
        TF_CODING_ERROR("Cannot append an empty path");
        return SdfPath();
    }
    if (newSuffix.IsAbsolutePath()) {
        TF_CODING_ERROR("Cannot append absolute path <%s> to <%s>",
                        newSuffix.GetText(), GetText());
        return SdfPath();
    }
    std::vector<const Sdf_PathNode *> elements;
    // Collects from the leaf up and stops at the root, which adds no element; appending '.'
    // therefore returns this path.
    for (const Sdf_PathNode *n = newSuffix._node; n->parent; n = n->parent) {
        elements.push_back(n);
    }
    SdfPath result = *this;
    // Applied from the top down: '/A/B' with '../C.x' goes through '/A' and '/A/C' to '/A/C.x'.
    // Stops at an empty result, so a failed step does not set off a warning for each remaining
    // element.
    for (auto it = elements.rbegin(); it != elements.rend() && !result.IsEmpty(); ++it) {
        result = _AppendElementOf(result, *it);
    }
    return result;
}

SdfPath SdfPath::MakeAbsolutePath(const SdfPath &anchor) const
{
    // Empty and absolute paths come back as they are, and the anchor is not checked for them.
    if (!_node || IsAbsolutePath()) {
        return *this;
    }
    if (!anchor.IsAbsolutePath() || !anchor.IsAbsoluteRootOrPrimPath()) {
        TF_CODING_ERROR("Anchor <%s> must be an absolute prim path", anchor.GetText());
        return SdfPath();
    }
    if (_node->kind == Sdf_PathNode::RelativeRoot) {
        return anchor;
    }
    // Climbing past the root gives the empty path: '../../B' on anchor '/A' reaches '/' and then
    // nothing.
    return anchor.AppendPath(*this);
}

bool SdfPath::HasPrefix(const SdfPath &prefix) const
{
    if (!_node || !prefix._node || _node->elementCount < prefix._node->elementCount) {
        return false;
    }
    // Interning makes this a pointer comparison by whole elements, so '/Ab' does not have the
    // prefix '/A'. A path is a prefix of itself.
    return _node->AncestorAtCount(prefix._node->elementCount) == prefix._node;
}

SdfPath SdfPath::ReplacePrefix(const SdfPath &oldPrefix, const SdfPath &newPrefix) const
{
    // Comes before HasPrefix(), which is false for empty paths; an empty path with an empty old
    // prefix thus becomes the new prefix.
    if (*this == oldPrefix) {
        return newPrefix;
    }
    if (oldPrefix == newPrefix || !HasPrefix(oldPrefix)) {
        return *this;
    }
    if (newPrefix.IsEmpty()) {
        return SdfPath();
    }
    std::vector<const Sdf_PathNode *> elements;
    // Ends because HasPrefix() has shown that the old prefix is on this chain. Replacing '/A' by
    // '/C/D' in '/A/B.x' collects '.x' and 'B' and gives '/C/D/B.x'.
    for (const Sdf_PathNode *n = _node; n != oldPrefix._node; n = n->parent) {
        elements.push_back(n);
    }
    SdfPath result = newPrefix;
    for (auto it = elements.rbegin(); it != elements.rend() && !result.IsEmpty(); ++it) {
        result = _AppendElementOf(result, *it);
    }
    return result;
}

SdfPath SdfPath::GetCommonPrefix(const SdfPath &path) const
{
    if (!_node || !path._node) {
        return SdfPath();
    }
    const size_t count = std::min(_node->elementCount, path._node->elementCount);
    const Sdf_PathNode *a = _node->AncestorAtCount(count);
    const Sdf_PathNode *b = path._node->AncestorAtCount(count);
    // Both sides start at equal depth and climb together, so they reach their roots in the same
    // step and testing one parent is enough. '/A/B/C' and '/A/D' start as '/A/B' and '/A/D' and
    // meet at '/A'.
    while (a != b) {
        if (!a->parent) {
            return SdfPath(); // different roots
        }
        a = a->parent;
        b = b->parent;
    }
    return SdfPath(a);
}

SdfPathVector SdfPath::GetPrefixes() const
{
    SdfPathVector prefixes;
    // The root is left out and the path itself included: '/A/B.x' gives '/A', '/A/B', '/A/B.x'. A
    // root or the empty path gives an empty list.
    for (const Sdf_PathNode *n = _node; n && n->parent; n = n->parent) {
        prefixes.push_back(SdfPath(n));
    }
    std::reverse(prefixes.begin(), prefixes.end());
    return prefixes;
}

bool SdfPath::IsValidIdentifier(const std::string &name)
{
    if (name.empty() || !_IsIdentifierStart(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    return std::all_of(name.begin() + 1, name.end(), [](char c) {
        return _IsIdentifierChar(static_cast<unsigned char>(c));
    });
}

bool SdfPath::IsValidNamespacedIdentifier(const std::string &name)
{
    size_t start = 0;
    while (true) {
        const size_t colon = name.find(':', start);
        // Without a further colon the count is larger than what remains, and substr() cuts it to
        // the end. Empty parts fail, so 'a::b', ':a' and 'a:' are all invalid.
        if (!IsValidIdentifier(name.substr(start, colon - start))) {
            return false;
        }
        if (colon == std::string::npos) {
            return true;
        }
        start = colon + 1;
    }
}

bool SdfPath::IsValidPathString(const std::string &pathString, std::string *errMsg)
{
    std::string error;
    // Parsing interns the nodes it passes through, so checking a string can add to the table; no
    // warning is posted.
    const bool valid = _Parse(pathString, &error) != nullptr;
    if (!valid && errMsg) {
        *errMsg = pathString.empty() ? std::string("empty path") : error;
    }
    return valid;
}

bool SdfPath::operator<(const SdfPath &rhs) const
{
    if (_node == rhs._node) {
        return false;
    }
    if (!_node || !rhs._node) {
        // The nodes differ, so exactly one of them is null here.
        return !_node; // the empty path first
    }
    const Sdf_PathNode *rootA = _node->GetRoot();
    const Sdf_PathNode *rootB = rhs._node->GetRoot();
    if (rootA != rootB) {
        return rootA->kind == Sdf_PathNode::AbsoluteRoot; // absolute first
    }
    // Compare at equal depth; an ancestor sorts before its descendants.
    const size_t count = std::min(_node->elementCount, rhs._node->elementCount);
    const Sdf_PathNode *a = _node->AncestorAtCount(count);
    const Sdf_PathNode *b = rhs._node->AncestorAtCount(count);
    if (a == b) {
        return _node->elementCount < rhs._node->elementCount;
    }
    // The two differ at equal depth under the same root, so climbing in step must reach siblings.
    // '/A/C/D' against '/A/B' is decided by 'C' and 'B'.
    while (a->parent != b->parent) {
        a = a->parent;
        b = b->parent;
    }
    // Siblings: by name, then prims before properties.
    const int byName = a->name.GetString().compare(b->name.GetString());
    if (byName != 0) {
        return byName < 0;
    }
    return a->kind < b->kind;
}

size_t SdfPath::GetHash() const noexcept
{
    // Hashes the address, so equal paths hash alike within a process, but the value may change
    // between runs and must not be stored.
    return TfHash()(static_cast<const void *>(_node));
}

bool SdfPath::FastLessThan::operator()(const SdfPath &a, const SdfPath &b) const
{
    // std::less gives a total order even for unrelated pointers. The order follows addresses and
    // may differ from run to run; use operator< where the order shows.
    return std::less<const void *>()(a._node, b._node);
}

std::ostream &operator<<(std::ostream &out, const SdfPath &path)
{
    return out << path.GetString();
}

PXR_NAMESPACE_CLOSE_SCOPE
