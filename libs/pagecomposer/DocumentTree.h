#pragma once
// The element tree of a document script, read as XML.
//
// A script of thousands of table rows has hundreds of thousands of nodes, so
// a node is a small fixed record: its name is an index into the tree's few
// distinct names, its children a range of one list of node ids, its
// attributes a range of one list of attributes and its character data a
// range of one string of all the document's text.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace pagecomposer {

struct Node {
    std::uint32_t type = 0;   // PAGECOMP_NODE_*
    std::uint32_t name = 0;   // index of the element's name; 0 (empty) for character data
    std::uint32_t parent = 0; // node id of the parent (0 for the root)
    std::uint32_t firstChild = 0, childCount = 0;
    std::uint32_t first = 0, count = 0; // attributes of an element, characters of character data
};

struct NodeAttribute {
    QByteArray name, value; // UTF-8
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
    void Clear();
    bool IsEmpty() const { return FNodes.empty(); }

    const Node* At(std::uint32_t id) const { return id >= 1 && id <= FNodes.size() ? &FNodes[id - 1] : nullptr; }
    std::uint32_t Root() const { return FNodes.empty() ? 0 : 1; }

    // The element's name; empty for character data.
    const QByteArray& Name(const Node& node) const { return FNames[node.name]; }
    // Ids of the node's children, in document order.
    std::span<const std::uint32_t> Children(const Node& node) const
    {
        return {FChildren.data() + node.firstChild, node.childCount};
    }
    // The element's attributes in the order written; none for character data.
    std::span<const NodeAttribute> Attributes(const Node& node) const;
    // The characters of character data; empty for an element.
    QStringView Text(const Node& node) const;

    // The value of an attribute, or a null array when it is not given.
    QByteArray Attribute(const Node& node, const char* name) const;
    // The first child element of that name, 0 when none.
    std::uint32_t ChildElement(std::uint32_t id, const char* name) const;
    // All character data below a node, concatenated.
    QString TextOf(std::uint32_t id) const;

private:
    std::vector<Node> FNodes;
    std::vector<QByteArray> FNames{QByteArray()};
    std::vector<std::uint32_t> FChildren;
    std::vector<NodeAttribute> FAttributes;
    QString FText;
};

// The node type of an element name.
std::uint32_t NodeTypeOf(const QByteArray& name);

} // namespace pagecomposer
