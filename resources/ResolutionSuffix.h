#pragma once
#include <string>

// Resolution variants of images: a file may exist as "name_<render width>",
// "name_1024" and "name", preferred in that order.

// True when the text ends with "_640", "_800" or "_1024".
bool HasResolutionSuffix(const std::string& text);
// The text without its "_640", "_800" or "_1024" ending; any other text as
// it is.
std::string CutResolutionSuffix(const std::string& text);
// The number of suffix ids: 3.
int GetResolutionIDCount();
// Id 0: "_" and the width; id 1: "_1024"; id 2: the empty text. Any other id
// raises the assertion "GetResolutionSuffixFromID / Invalid ID".
void GetResolutionSuffixFromID(std::string& out, int id, int width);
