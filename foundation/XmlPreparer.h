#pragma once
#include <cstddef>
#include <string>

// Readies a document for the XML parser, which reads it byte by byte
// (its legacy encoding) and descends once per nested element:
// - stops at a NUL byte, turns CR LF and lone CR into LF, drops a leading
//   UTF-8 signature;
// - writes numeric character references above 127 in element text as their
//   UTF-8 bytes, since the parser would keep only one byte of them;
// - returns a bound on how deep elements nest that the parser can never
//   exceed. The walk follows the parser's own rules for tags, attributes,
//   comments, CDATA sections, declarations and unknown nodes; wherever a
//   construct is not one of the plain forms it knows exactly, it assumes
//   that every element start from there on opens one more level.
int PrepareXmlForParser(const char* text, size_t length, std::string& out);
