/*
 * Gives the fuzz targets one private temporary folder, made by the first call to Folder(), and
 * that same first call sets the numeric locale to "C", installs a message service that answers
 * without showing anything, silences the error sink and registers removal of the folder at exit.
 * WriteInput, ClearFolder and Fail are the helpers targets use around that folder. PrintsNoNumber
 * scans written report text for a stand-alone nan or inf.
 */
#include "fuzz_support.h"

#include "base/error.h"
#include "platform/services.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

namespace kv::fuzz {
namespace {

class SilentMessages : public kv::platform::MessageService {
public:
    // No button bits gives IDOK, a value of 1 gives IDCANCEL, and any other button set gives IDNO.
    int Show(const std::string&, const std::string&, unsigned type) override {
        unsigned buttons = type & kv::MB_BUTTON_MASK;
        return buttons == 0 ? kv::IDOK : buttons == 1 ? kv::IDCANCEL : kv::IDNO;
    }
};

std::string MakeFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR is used only when it is set and not empty; mkdtemp rewrites the six X's in place,
    // which is why the string's own buffer is passed.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kv-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("cannot make a temporary folder");
    std::setlocale(LC_NUMERIC, "C");
    kv::platform::InstallMessageService(std::make_unique<SilentMessages>());
    kv::err::SetSink([](int, const std::string&) {});
    return pattern + "/";
}

}  // namespace

const std::string& Folder() {
    // Never destroyed, so that it is still there when the folder is removed at exit.
    static const std::string* folder = [] {
        auto* made = new std::string(MakeFolder());
        // The handler calls Folder() again, which returns the same never-freed string.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return made;
    }();
    return *folder;
}

std::string WriteInput(const std::string& name, std::string_view bytes) {
    std::string path = Folder() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A write that fails to flush stops the run rather than leaving a short input.
    if (!out.flush()) Fail("cannot write the input file");
    return path;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ClearFolder() {
    std::error_code ec;
    // The error_code overloads keep a missing folder or a failed removal from throwing; such
    // errors are ignored.
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

bool PrintsNoNumber(std::string_view text) {
    // Lowercased first, so "NaN" and "INF" match too.
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto letter = [&](std::size_t at) {
        return at < lower.size() && std::isalpha(static_cast<unsigned char>(lower[at]));
    };
    for (const char* word : {"nan", "inf"})
        for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1))
            if ((at == 0 || !letter(at - 1)) && !letter(at + 3)) return true;
    return false;
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz target: %s\n", what);
    // abort, not exit, so the fuzzer records the input as a crash.
    std::abort();
}

}  // namespace kv::fuzz
