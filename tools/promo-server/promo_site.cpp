/*
 * Registers three GET routes on the given server: two answer from files under a folder, one builds
 * HTML from the URL itself. Each handler takes the one path segment its pattern captured, puts it
 * through PlainName before using it in a path or page, and ends in a body or in NotFound. The file
 * handlers capture their own copies of the folder and base URL, so these outlive the call that
 * mounts them.
 */
#include "tools/promo-server/promo_site.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>

namespace tools {
namespace {

constexpr std::uintmax_t kLargestFile = 4u * 1024u * 1024u;

// A plain file name: no separators, no "..", nothing a path could be made of.
bool PlainName(const std::string& name) {
    // The leading dot test is what refuses "." and ".."; later dots pass, so "a.b.xml" is
    // accepted.
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // isalnum is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test must come first, or the subtraction wraps around and compare throws.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& file) {
    std::error_code ec;
    // Exactly 4194304 bytes still passes. ec is tested last because file_size sets it.
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kLargestFile || ec)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // Searching resumes after the inserted text, so a `to` containing `from` is not expanded
    // again. `from` must not be empty, or the loop never ends.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void NotFound(httplib::Response& response) {
    response.status = 404;
    response.set_content("not found\n", "text/plain");
}

}  // namespace

void MountPromoSite(httplib::Server& server, const std::filesystem::path& folder, const std::string& baseUrl) {
    server.Get(R"(/cp/xmls/([^/]+))", [folder, baseUrl](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        std::optional<std::string> list;
        if (PlainName(name) && EndsWith(name, ".xml")) list = ReadSmallFile(folder / name);
        if (!list) return NotFound(response);
        ReplaceAll(*list, "${SERVER}", baseUrl);
        response.set_content(*list, "application/xml");
    });
    server.Get(R"(/cp/images/([^/]+))", [folder](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        const bool png = EndsWith(name, ".png"), jpeg = EndsWith(name, ".jpg");
        std::optional<std::string> picture;
        // Suffixes match case-sensitively: "a.PNG" gets 404.
        if (PlainName(name) && (png || jpeg)) picture = ReadSmallFile(folder / "images" / name);
        if (!picture) return NotFound(response);
        response.set_content(*picture, png ? "image/png" : "image/jpeg");
    });
    server.Get(R"(/store/([^/]+))", [](const httplib::Request& request, httplib::Response& response) {
        const std::string identifier = request.matches[1];
        if (!PlainName(identifier)) return NotFound(response);
        // The identifier is inserted unescaped, which relies on PlainName refusing '<', '&' and
        // quotes.
        response.set_content("<!doctype html><title>" + identifier + "</title><h1>" + identifier +
                                 "</h1><p>The store page of this game would open here.</p>\n",
                             "text/html");
    });
}

}  // namespace tools
