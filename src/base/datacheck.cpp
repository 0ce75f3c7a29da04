#include "base/datacheck.h"

#include "base/error.h"
#include "platform/services.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kv::check {

std::string PlainNumber(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[64];
    if (std::fabs(value) >= 1e15) {
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    // Six significant digits as the dialogs show them, without the exponent.
    std::snprintf(text, sizeof text, "%.*f", std::fabs(value) >= 1e5 ? 0 : 6, value);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

bool DataCheck::Take(const char* field, double value, const std::string& rule) {
    if (!m_message.empty()) return false;
    m_message = std::string(field) + " = " + PlainNumber(value) + " " + rule + ", 不能计算 !";
    return true;
}

DataCheck& DataCheck::Number(const char* field, double value) {
    if (!std::isfinite(value)) Take(field, value, "不是一个数");
    return *this;
}

DataCheck& DataCheck::Positive(const char* field, double value) {
    if (!std::isfinite(value)) return Number(field, value);
    if (!(value > 0)) Take(field, value, "应大于 0");
    return *this;
}

DataCheck& DataCheck::AtLeast(const char* field, double value, double min) {
    if (!std::isfinite(value)) return Number(field, value);
    if (value < min) Take(field, value, "不能小于 " + PlainNumber(min));
    return *this;
}

DataCheck& DataCheck::Within(const char* field, double value, double min, double max) {
    if (!std::isfinite(value)) return Number(field, value);
    if (value < min || value > max)
        Take(field, value, "应在 " + PlainNumber(min) + " 到 " + PlainNumber(max) + " 之间");
    return *this;
}

DataCheck& DataCheck::Below(const char* field, double value, const char* limitField, double limit) {
    if (!std::isfinite(value)) return Number(field, value);
    if (!(value < limit)) Take(field, value, std::string("应小于") + limitField + " " + PlainNumber(limit));
    return *this;
}

DataCheck& DataCheck::Fail(const std::string& message) {
    if (m_message.empty()) m_message = message;
    return *this;
}

namespace {
bool ReadsAsNumber(const std::string& part) {
    if (part.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(part.c_str(), &end);
    return *end == '\0' && std::isfinite(v);
}
}  // namespace

bool SpanTokenReads(const std::string& token) {
    const std::size_t star = token.find('*');
    if (star == std::string::npos) return ReadsAsNumber(token);
    return ReadsAsNumber(token.substr(0, star)) && ReadsAsNumber(token.substr(star + 1));
}

std::string SpanTokenMessage(const std::string& field, const std::string& token) {
    return field + "中的 " + token + " 不是跨长 (L 或 L*n), 跨长输入有误 !";
}

bool ShowRefusal(const DataCheck& check) {
    if (check.ok()) return false;
    kv::MessageBox(check.message(), kv::MB_OK | kv::MB_ICONWARNING);
    return true;
}

bool Passes(const DataCheck& check) {
    if (check.ok()) return true;
    tell_error(kv::err::kDataError, check.message());
    return false;
}

}  // namespace kv::check
