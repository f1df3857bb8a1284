#include "libs/pagecomposer/DocumentTree.h"

#include "libs/pagecomposer/PageComposerApi.h"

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

bool DocumentTree::Parse(const QByteArray& script)
{
    FNodes.clear();
    QXmlStreamReader reader(script);
    // Entities come only from XML's own five and character references; a
    // document type declaration (and with it any entity of its own) is not
    // part of the mark-up and is refused.
    std::vector<std::uint32_t> open; // ids of the elements not yet closed
    bool sawRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            FNodes.clear();
            return false;
        case QXmlStreamReader::StartElement: {
            if (open.empty() && sawRoot) { // a second root: not XML
                FNodes.clear();
                return false;
            }
            if (open.size() >= std::size_t(MaxDepth)) {
                FNodes.clear();
                return false;
            }
            Node node;
            node.name = reader.name().toUtf8();
            node.type = NodeTypeOf(node.name);
            const QXmlStreamAttributes attributes = reader.attributes();
            node.attributes.reserve(std::size_t(attributes.size()));
            for (const QXmlStreamAttribute& a : attributes)
                node.attributes.emplace_back(a.qualifiedName().toUtf8(), a.value().toUtf8());
            node.parent = open.empty() ? 0 : open.back();
            FNodes.push_back(std::move(node));
            const auto id = std::uint32_t(FNodes.size());
            if (!open.empty())
                FNodes[open.back() - 1].children.push_back(id);
            open.push_back(id);
            sawRoot = true;
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case QXmlStreamReader::Characters: {
            if (open.empty())
                break;
            Node& parent = FNodes[open.back() - 1];
            // Adjacent pieces (text, then a character reference, then text)
            // stay one run of character data.
            if (!parent.children.empty() && FNodes[parent.children.back() - 1].type == PAGECOMP_NODE_CHARDATA) {
                FNodes[parent.children.back() - 1].text += reader.text();
                break;
            }
            Node node;
            node.type = PAGECOMP_NODE_CHARDATA;
            node.text = reader.text().toString();
            node.parent = open.back();
            FNodes.push_back(std::move(node));
            FNodes[open.back() - 1].children.push_back(std::uint32_t(FNodes.size()));
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError() || !sawRoot) {
        FNodes.clear();
        return false;
    }
    return true;
}

QByteArray DocumentTree::Attribute(const Node& node, const char* name)
{
    for (const auto& [key, value] : node.attributes)
        if (key == name)
            return value.isNull() ? QByteArray("") : value;
    return QByteArray();
}

std::uint32_t DocumentTree::ChildElement(std::uint32_t id, const char* name) const
{
    const Node* node = At(id);
    if (!node)
        return 0;
    for (std::uint32_t child : node->children)
        if (FNodes[child - 1].name == name)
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
            out += FNodes[n - 1].text;
    }
    return out;
}

} // namespace pagecomposer
