/*
 * Wraps pugixml so that callers hold plain node handles and an empty handle can be queried without
 * a check. XmlDocument owns the tree and XmlNode merely points into it, so loading again, clearing
 * or destroying the document leaves earlier handles dangling. Lookups that find nothing return an
 * empty handle, which lets calls be chained.
 */
#include "packages/net/xml_document.h"

#include <pugixml.hpp>

#include "engine/core/log.h"

namespace net {
namespace {

pugi::xml_node Node(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

}  // namespace

std::string XmlNode::Name() const {
    if (!node_ || Node(node_).type() != pugi::node_element) return "";
    return Node(node_).name();
}

bool XmlNode::HasChildNodes() const { return node_ && Node(node_).first_child(); }

std::size_t XmlNode::ChildCount() const {
    std::size_t count = 0;
    if (node_)
        for (pugi::xml_node child = Node(node_).first_child(); child; child = child.next_sibling()) ++count;
    return count;
}

XmlNode XmlNode::Child(std::size_t index) const {
    std::size_t at = 0;
    if (node_)
        for (pugi::xml_node child = Node(node_).first_child(); child; child = child.next_sibling(), ++at)
            if (at == index) return XmlNode(child.internal_object());
    // The loop has run out, so at now equals the number of children: asking for index 3 of 2 logs
    // "it has 2".
    engine::Log("xml: no child node " + std::to_string(index) + " (it has " + std::to_string(at) + ")");
    return {};
}

std::vector<XmlNode> XmlNode::Children() const {
    std::vector<XmlNode> children;
    if (node_)
        for (pugi::xml_node child = Node(node_).first_child(); child; child = child.next_sibling())
            children.push_back(XmlNode(child.internal_object()));
    return children;
}

XmlNode XmlNode::FirstChild(std::string_view name) const {
    if (!node_) return {};
    for (pugi::xml_node child = Node(node_).first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && name == child.name()) return XmlNode(child.internal_object());
    return {};
}

// Walks the subtree without recursion: a deeply nested document cannot exhaust the stack.
std::string XmlNode::InnerText() const {
    std::string text;
    if (!node_) return text;
    const pugi::xml_node top = Node(node_);
    pugi::xml_node at = top.first_child();
    while (at) {
        if (at.type() == pugi::node_pcdata || at.type() == pugi::node_cdata) text += at.value();
        // Goes down first, then to the next sibling, then up until an ancestor has one; reaching
        // top ends the walk. For x<b>y</b>z below top, it takes x, enters b for y, climbs back to
        // b and moves on to z, giving "xyz".
        if (at.first_child()) {
            at = at.first_child();
            continue;
        }
        while (at && at != top && !at.next_sibling()) at = at.parent();
        if (!at || at == top) break;
        at = at.next_sibling();
    }
    return text;
}

bool XmlNode::RemoveChild(XmlNode child) {
    // Checks for a direct child, so a deeper descendant or a node of another document is refused.
    if (!node_ || !child.node_ || Node(child.node_).parent() != Node(node_)) return false;
    return Node(node_).remove_child(Node(child.node_));
}

// These members are defined here because unique_ptr needs the complete pugi::xml_document, which
// the header just declares.
XmlDocument::XmlDocument() : document_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Load(std::string_view text, std::string& error, std::size_t maxBytes) {
    // A moved-from document has no tree; loading gives it a new one.
    if (!document_) document_ = std::make_unique<pugi::xml_document>();
    // Done before the size check, so that a refused text also leaves the document empty.
    document_->reset();
    if (text.size() > maxBytes) {
        error = "the document is " + std::to_string(text.size()) + " bytes, over its cap of " +
                std::to_string(maxBytes);
        return false;
    }
    // load_buffer copies the text, so the caller may free it afterwards. parse_default drops
    // comments and whitespace-only text, which therefore do not count in child indexes.
    const pugi::xml_parse_result parsed =
        document_->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        error = std::string("not well-formed XML at byte ") + std::to_string(parsed.offset) + ": " +
                parsed.description();
        // pugixml keeps what it parsed before the error; this discards the partial tree.
        document_->reset();
        return false;
    }
    return true;
}

void XmlDocument::Clear() {
    if (document_) document_->reset();
}

XmlNode XmlDocument::DocumentElement() const {
    if (!document_) return {};
    const pugi::xml_node root = document_->document_element();
    return root ? XmlNode(root.internal_object()) : XmlNode();
}

}  // namespace net
