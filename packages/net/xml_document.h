#pragma once
// An XML reader for documents from the network, on pugixml: parse_default (no DOCTYPE, no entities
// beyond the five built-in ones), the parse status checked and the text size capped. Nodes are
// handles into their document: they read as empty once it is cleared or gone.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace net {

class XmlNode {
public:
    XmlNode() = default;

    // True for the empty handle (no node). O(1).
    bool IsEmpty() const { return node_ == nullptr; }
    // The element's name; "" for text and for the empty handle. O(1).
    std::string Name() const;
    // True when it has any child node, text included. O(1).
    bool HasChildNodes() const;
    // The number of child nodes. O(children).
    std::size_t ChildCount() const;
    // The child node at `index`; empty (and one log line) past the end. O(index).
    XmlNode Child(std::size_t index) const;
    // Every child node, in document order. O(children).
    std::vector<XmlNode> Children() const;
    // The first child element called `name`; empty when there is none. O(children).
    XmlNode FirstChild(std::string_view name) const;
    // The text of every text node below it, joined in document order. O(subtree).
    std::string InnerText() const;
    // Removes `child` (and what is below it) from this node; false when it is not a child.
    // Handles to the removed nodes must not be used afterwards. O(1).
    bool RemoveChild(XmlNode child);

    bool operator==(const XmlNode& other) const { return node_ == other.node_; }

private:
    friend class XmlDocument;
    explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}
    pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
public:
    // The longest text Load reads, bytes.
    static constexpr std::size_t kMaxBytes = std::size_t{256} * 1024;

    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Replaces the document with the one in `text`; false, with one line in `error` and an
    // empty document, for text over `maxBytes` or that is not well-formed XML. O(length).
    bool Load(std::string_view text, std::string& error, std::size_t maxBytes = kMaxBytes);
    // Empties the document; every node handle taken from it becomes stale.
    void Clear();
    // The root element; empty when the document has none. O(children of the document).
    XmlNode DocumentElement() const;

private:
    std::unique_ptr<pugi::xml_document> document_;
};

}  // namespace net
