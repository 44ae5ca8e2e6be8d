# The network stack of the cross-promotion: libcurl (the HTTP client), pugixml (the list),
# libpng and libjpeg-turbo (the pictures), and cpp-httplib (the loopback server of the tools and
# tests). All from Debian (scripts/setup installs them); nothing is vendored.
# PROTOCOLS_STR / REDIR_PROTOCOLS_STR need libcurl 7.85 or later.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl>=7.85)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
# cpp-httplib's classes change shape with CPPHTTPLIB_*_SUPPORT: the defines of its pkg-config file
# come with the imported target, so every user compiles the header as the library was built.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
