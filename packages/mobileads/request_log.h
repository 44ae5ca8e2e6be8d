#pragma once
// The log line of an ad request.
#include <string>

#include "packages/mobileads/mobile_ads.h"

namespace mobileads {

// e.g. "ads: request rewarded unit=ca-app-pub-1/2 extras npa=1 (max rating MA, same-app key off,
// child-directed false)".
std::string DescribeRequest(const RequestRecord& request);

}  // namespace mobileads
