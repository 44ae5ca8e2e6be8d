#pragma once
// What the promotion server serves, mounted on a cpp-httplib server: the two promotion lists,
// their pictures and a stand-in store page per promoted app. The lists are read from the folder
// on every request, with ${SERVER} replaced by the server's own address, so that their links
// point back at it whatever port it got.
#include <filesystem>
#include <string>

namespace httplib {
class Server;
}

namespace tools {

// Serves, from `folder`:
//   GET /cp/xmls/<name>.xml     the list file <folder>/<name>.xml
//   GET /cp/images/<name>       <folder>/images/<name> (.png or .jpg, a plain file name)
//   GET /store/<identifier>     a small HTML page naming the app
// Anything else, and names with other characters than letters, digits, '-', '_' and '.', is 404.
void MountPromoSite(httplib::Server& server, const std::filesystem::path& folder, const std::string& baseUrl);

}  // namespace tools
