/*
 * CVarStore keeps name-to-text pairs in a sorted map and stores nothing while Keep(false) is set;
 * SetNumber formats with four decimals. PJ_BASE's flags read its two int fields, and its Out_
 * writers print nothing.
 */
#include "design/varstore.h"

#include <cstdarg>

#include "base/textio.h"

void CVarStore::Set(std::string_view name, std::string_view value) {
    if (keep_) values_[std::string(name)] = value;
}

void CVarStore::SetF(std::string_view name, const char* format, ...) {
    if (!keep_) return;
    va_list args;
    va_start(args, format);
    values_[std::string(name)] = vformat_text(format, args);
    va_end(args);
}

void CVarStore::SetNumber(std::string_view name, double value) { SetF(name, "%.4f", value); }

std::string CVarStore::Get(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
}

bool CVarStore::Has(const std::string& name) const { return values_.count(name) != 0; }

int PJ_BASE::if_CJCX() { return m_nCJCX ? 1 : 0; }

void PJ_BASE::Out_CJCX(std::FILE*) {}

int PJ_BASE::if_GZPJ() { return m_nGZPJ ? 1 : 0; }

void PJ_BASE::Out_GZPJ(std::FILE*) {}

void PJ_BASE::Out_Message(std::FILE* fp) {
    if (if_CJCX()) Out_CJCX(fp);
    if (if_GZPJ()) Out_GZPJ(fp);
}

// A result-store name hides the same name in texts and conditions; a name found nowhere reads as
// empty.
std::string PJ_BASE::GetVar(const std::string& name) const {
    if (m_VarOut.Has(name)) return m_VarOut.Get(name);
    if (m_VarRtf.Has(name)) return m_VarRtf.Get(name);
    return m_VarIn.Get(name);
}
