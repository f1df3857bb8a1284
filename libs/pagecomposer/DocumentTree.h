#pragma once
// The element tree of a document script, read as XML.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace pagecomposer {

struct Node {
    std::uint32_t type = 0;   // PAGECOMP_NODE_*
    QByteArray name;          // the element's name; empty for character data
    std::vector<std::pair<QByteArray, QByteArray>> attributes; // in the order written, UTF-8
    QString text;             // character data
    std::uint32_t parent = 0; // node id of the parent (0 for the root)
    std::vector<std::uint32_t> children;
};

// Nodes are kept in document order; node id n is nodes[n - 1], so the root
// element has id 1 and id 0 stands for "no node" and for the root's parent.
class DocumentTree {
public:
    // Elements may nest this deep; a deeper script is refused.
    static constexpr int MaxDepth = 200;

    // Reads a whole script. False (and an empty tree) when it is not
    // well-formed XML, names an entity XML does not define, or nests too deep.
    bool Parse(const QByteArray& script);
    void Clear() { FNodes.clear(); }
    bool IsEmpty() const { return FNodes.empty(); }

    const Node* At(std::uint32_t id) const { return id >= 1 && id <= FNodes.size() ? &FNodes[id - 1] : nullptr; }
    std::uint32_t Root() const { return FNodes.empty() ? 0 : 1; }

    // The value of an attribute, or a null array when it is not given.
    static QByteArray Attribute(const Node& node, const char* name);
    // The first child element of that name, 0 when none.
    std::uint32_t ChildElement(std::uint32_t id, const char* name) const;
    // All character data below a node, concatenated.
    QString TextOf(std::uint32_t id) const;

private:
    std::vector<Node> FNodes;
};

// The node type of an element name.
std::uint32_t NodeTypeOf(const QByteArray& name);

} // namespace pagecomposer
