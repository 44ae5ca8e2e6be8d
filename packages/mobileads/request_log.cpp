/*
 * Formats one recorded ad request as a single line of text: format, unit and extras first, then
 * the targeting configuration stored in the same record.
 */
#include "packages/mobileads/request_log.h"

namespace mobileads {
namespace {

const char* RatingName(MaxAdContentRating rating) {
    switch (rating) {
        case MaxAdContentRating::G: return "G";
        case MaxAdContentRating::PG: return "PG";
        case MaxAdContentRating::T: return "T";
        case MaxAdContentRating::MA: return "MA";
        case MaxAdContentRating::Unspecified: return "unspecified";
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer. Without a
    // default case, compilers can warn when a new rating has no name here.
    return "unknown";
}

const char* ChildDirectedName(TagForChildDirectedTreatment tag) {
    switch (tag) {
        case TagForChildDirectedTreatment::Unspecified: return "unspecified";
        case TagForChildDirectedTreatment::False: return "false";
        case TagForChildDirectedTreatment::True: return "true";
    }
    return "unknown";
}

}  // namespace

std::string DescribeRequest(const RequestRecord& request) {
    std::string line = "ads: request ";
    line += AdFormatName(request.format);
    line += " unit=" + request.adUnitId + " extras";
    if (request.extras.empty()) line += " none";
    for (const auto& [key, value] : request.extras) line += " " + key + "=" + value;
    const RequestConfiguration& c = request.configuration;
    // The explicit std::string starts the chain, because two character pointers cannot be joined
    // with +.
    line += std::string(" (max rating ") + RatingName(c.maxAdContentRating) + ", same-app key " +
            (c.sameAppKeyEnabled ? "on" : "off") + ", child-directed " +
            ChildDirectedName(c.tagForChildDirectedTreatment) + ")";
    return line;
}

}  // namespace mobileads
