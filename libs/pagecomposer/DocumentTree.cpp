#include "libs/pagecomposer/DocumentTree.h"

#include "libs/pagecomposer/PageComposerApi.h"

#include <QHash>
#include <QXmlStreamReader>

#include <cstring>

namespace pagecomposer {

std::uint32_t NodeTypeOf(const QByteArray& name)
{
    static const struct {
        const char* name;
        std::uint32_t type;
    } known[] = {
        {"document", PAGECOMP_NODE_DOCUMENT}, {"head", PAGECOMP_NODE_HEAD},
        {"title", PAGECOMP_NODE_TITLE},       {"style", PAGECOMP_NODE_STYLE},
        {"class", PAGECOMP_NODE_CLASS},       {"page", PAGECOMP_NODE_PAGE},
        {"body", PAGECOMP_NODE_BODY},         {"p", PAGECOMP_NODE_P},
        {"text", PAGECOMP_NODE_TEXT},         {"textfield", PAGECOMP_NODE_TEXTFIELD},
        {"table", PAGECOMP_NODE_TABLE},       {"columns", PAGECOMP_NODE_COLUMNS},
        {"col", PAGECOMP_NODE_COL},           {"trow", PAGECOMP_NODE_TROW},
        {"tcell", PAGECOMP_NODE_TCELL},       {"img", PAGECOMP_NODE_IMG},
    };
    for (const auto& k : known)
        if (name == k.name)
            return k.type;
    return PAGECOMP_NODE_OTHER;
}

void DocumentTree::Clear()
{
    FNodes = {};
    FNames = {QByteArray()};
    FChildren = {};
    FAttributes = {};
    FText = QString();
}

bool DocumentTree::Parse(const QByteArray& script)
{
    Clear();
    QXmlStreamReader reader(script);
    // Element names, attribute names and values repeat from row to row:
    // each distinct one is kept once.
    QHash<QString, std::uint32_t> nameIndex;
    std::vector<std::uint32_t> nameTypes{PAGECOMP_NODE_CHARDATA};
    QHash<QString, QByteArray> shared;
    auto share = [&](QStringView text) {
        const QString key = text.toString();
        auto it = shared.constFind(key);
        if (it == shared.constEnd())
            it = shared.insert(key, key.toUtf8());
        return *it;
    };
    auto fail = [this] {
        Clear();
        return false;
    };
    // Entities come only from XML's own five and character references; a
    // document type declaration (and with it any entity of its own) is not
    // part of the mark-up and is refused.
    std::vector<std::uint32_t> open; // ids of the elements not yet closed
    std::vector<std::uint32_t> lastChild; // of each open element, 0 while it has none
    bool sawRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference: return fail();
        case QXmlStreamReader::StartElement: {
            if (open.empty() && sawRoot) // a second root: not XML
                return fail();
            if (open.size() >= std::size_t(MaxDepth))
                return fail();
            Node node;
            const QString name = reader.name().toString();
            auto it = nameIndex.constFind(name);
            if (it == nameIndex.constEnd()) {
                it = nameIndex.insert(name, std::uint32_t(FNames.size()));
                FNames.push_back(name.toUtf8());
                nameTypes.push_back(NodeTypeOf(FNames.back()));
            }
            node.name = *it;
            node.type = nameTypes[node.name];
            const QXmlStreamAttributes attributes = reader.attributes();
            node.first = std::uint32_t(FAttributes.size());
            node.count = std::uint32_t(attributes.size());
            for (const QXmlStreamAttribute& a : attributes)
                FAttributes.push_back({share(a.qualifiedName()), share(a.value())});
            node.parent = open.empty() ? 0 : open.back();
            FNodes.push_back(node);
            const auto id = std::uint32_t(FNodes.size());
            if (!open.empty())
                lastChild.back() = id;
            open.push_back(id);
            lastChild.push_back(0);
            sawRoot = true;
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty()) {
                open.pop_back();
                lastChild.pop_back();
            }
            break;
        case QXmlStreamReader::Characters: {
            if (open.empty())
                break;
            const QStringView text = reader.text();
            // Adjacent pieces (text, then a character reference, then text)
            // stay one run of character data. Its characters end the
            // document's text: nothing has been read into it since.
            if (lastChild.back() && FNodes[lastChild.back() - 1].type == PAGECOMP_NODE_CHARDATA) {
                FNodes[lastChild.back() - 1].count += std::uint32_t(text.size());
                FText += text;
                break;
            }
            Node node;
            node.type = PAGECOMP_NODE_CHARDATA;
            node.first = std::uint32_t(FText.size());
            node.count = std::uint32_t(text.size());
            node.parent = open.back();
            FText += text;
            FNodes.push_back(node);
            lastChild.back() = std::uint32_t(FNodes.size());
            break;
        }
        default: break;
        }
    }
    if (reader.hasError() || !sawRoot)
        return fail();

    // Children, each node's in one run: nodes come in document order, so a
    // node's children are the nodes naming it as parent, in the order met.
    std::vector<std::uint32_t> fill(FNodes.size() + 1, 0);
    for (const Node& node : FNodes)
        if (node.parent)
            ++FNodes[node.parent - 1].childCount;
    std::uint32_t next = 0;
    for (std::size_t k = 0; k < FNodes.size(); ++k) {
        FNodes[k].firstChild = next;
        fill[k + 1] = next;
        next += FNodes[k].childCount;
    }
    FChildren.resize(next);
    for (std::size_t k = 0; k < FNodes.size(); ++k)
        if (const std::uint32_t parent = FNodes[k].parent)
            FChildren[fill[parent]++] = std::uint32_t(k + 1);
    FNodes.shrink_to_fit();
    FAttributes.shrink_to_fit();
    FText.squeeze();
    return true;
}

std::span<const NodeAttribute> DocumentTree::Attributes(const Node& node) const
{
    if (node.type == PAGECOMP_NODE_CHARDATA)
        return {};
    return {FAttributes.data() + node.first, node.count};
}

QStringView DocumentTree::Text(const Node& node) const
{
    if (node.type != PAGECOMP_NODE_CHARDATA)
        return {};
    return QStringView(FText).mid(node.first, node.count);
}

QByteArray DocumentTree::Attribute(const Node& node, const char* name) const
{
    for (const NodeAttribute& a : Attributes(node))
        if (a.name == name)
            return a.value.isNull() ? QByteArray("") : a.value;
    return QByteArray();
}

std::uint32_t DocumentTree::ChildElement(std::uint32_t id, const char* name) const
{
    const Node* node = At(id);
    if (!node)
        return 0;
    for (std::uint32_t child : Children(*node))
        if (FNodes[child - 1].type != PAGECOMP_NODE_CHARDATA && FNames[FNodes[child - 1].name] == name)
            return child;
    return 0;
}

QString DocumentTree::TextOf(std::uint32_t id) const
{
    QString out;
    const Node* node = At(id);
    if (!node)
        return out;
    // Descendants of a node follow it in document order, up to the first
    // node that is not below it.
    for (std::uint32_t n = id; n <= FNodes.size(); ++n) {
        if (n != id) {
            std::uint32_t up = FNodes[n - 1].parent;
            while (up && up != id)
                up = FNodes[up - 1].parent;
            if (up != id)
                break;
        }
        if (FNodes[n - 1].type == PAGECOMP_NODE_CHARDATA)
            out += Text(FNodes[n - 1]);
    }
    return out;
}

} // namespace pagecomposer
