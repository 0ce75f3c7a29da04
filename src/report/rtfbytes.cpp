#include "report/rtfbytes.h"

namespace kv::report {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

std::string_view RtfDocumentIn(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    while (!bytes.empty() && IsBlank(bytes.front())) bytes.remove_prefix(1);
    if (!bytes.starts_with("{\\rtf")) return {};
    while (!bytes.empty() && (bytes.back() == '\0' || bytes.back() == '\x1A' || IsBlank(bytes.back())))
        bytes.remove_suffix(1);
    return bytes;
}

int CharsetCodePage(int charset) {
    switch (charset) {
        case 128: return 932;
        case 129: return 949;
        case 134: return 936;
        case 136: return 950;
        case 161: return 1253;
        case 162: return 1254;
        case 163: return 1258;
        case 177: return 1255;
        case 178: return 1256;
        case 186: return 1257;
        case 204: return 1251;
        case 222: return 874;
        case 238: return 1250;
        default: return 0;
    }
}

bool IsLeadByte(int codePage, unsigned char b) {
    switch (codePage) {
        case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        case 936:
        case 949:
        case 950: return b >= 0x81 && b <= 0xFE;
        default: return false;
    }
}

}  // namespace kv::report
