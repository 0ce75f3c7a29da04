#pragma once
// What the resident memory at a step's peak is made of. The kernel's peak
// (VmHWM) is one number; a thread that reads the process's mappings every
// millisecond while the step runs keeps them as they stood at the highest
// resident size it saw, and tells them by kind (anonymous, in 2 MB pages,
// file pages) and by the mappings that held the most. Reading the mappings
// takes the process's memory lock, so the step runs a little slower meanwhile:
// a bench turns it on only when asked (KV_BENCH_PEAK=1).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kv::bench {

class ResidentPeak {
public:
    // Whether the bench was asked to look at its peaks.
    static bool Asked() {
        const char* asked = std::getenv("KV_BENCH_PEAK");
        return asked && *asked && *asked != '0';
    }

    ResidentPeak() : m_thread([this] { Watch(); }) {}
    ~ResidentPeak() { Stop(); }
    ResidentPeak(const ResidentPeak&) = delete;
    ResidentPeak& operator=(const ResidentPeak&) = delete;

    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    // Prints, indented, the peak's parts and its largest mappings.
    void Print(const char* what) {
        Stop();
        std::printf("    %s at its resident peak %.1f MB: anonymous %.1f MB (in 2 MB pages %.1f MB), files %.1f MB\n", what,
                    m_peakKb / 1024.0, m_anonKb / 1024.0, m_hugeKb / 1024.0, (m_peakKb - m_anonKb) / 1024.0);
        std::vector<std::pair<long, std::string>> largest;
        for (const auto& [name, kb] : m_byMapping) largest.emplace_back(kb, name);
        std::sort(largest.rbegin(), largest.rend());
        for (std::size_t k = 0; k < largest.size() && k < 12; ++k)
            std::printf("      %8.1f MB  %s\n", largest[k].first / 1024.0, largest[k].second.c_str());
        if (const char* dump = std::getenv("KV_BENCH_PEAK_DUMP")) std::ofstream(std::string(dump) + what + ".smaps") << m_smaps;
        std::fflush(stdout);
    }

private:
    // A field of /proc/self/smaps_rollup, in kB.
    static long Field(const std::string& text, const char* key) {
        const std::size_t at = text.find(std::string("\n") + key + ":");
        return at == std::string::npos ? 0 : std::atol(text.c_str() + at + std::char_traits<char>::length(key) + 2);
    }

    static std::string Read(const char* path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << "\n" << in.rdbuf();
        return text.str();
    }

    void Watch() {
        while (!m_stop) {
            const std::string rollup = Read("/proc/self/smaps_rollup");
            const long rss = Field(rollup, "Rss");
            // A new peak by at least a megabyte: the mappings as they stand.
            if (rss > m_peakKb + 1024 || (rss > m_peakKb && m_byMapping.empty())) {
                m_peakKb = rss;
                m_anonKb = Field(rollup, "Anonymous");
                m_hugeKb = Field(rollup, "AnonHugePages");
                Mappings();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Resident kB of each mapping, those of a file by its name, anonymous ones
    // by their size in megabytes.
    void Mappings() {
        m_byMapping.clear();
        m_smaps = Read("/proc/self/smaps");
        std::istringstream in(m_smaps);
        std::string line, name;
        while (std::getline(in, line)) {
            unsigned long from = 0, to = 0;
            char perms[8] = {};
            int nameAt = 0;
            if (std::sscanf(line.c_str(), "%lx-%lx %7s %*s %*s %*s %n", &from, &to, perms, &nameAt) >= 3 && nameAt > 0) {
                name = line.substr(static_cast<std::size_t>(nameAt));
                if (name.empty()) name = "anonymous " + std::to_string((to - from) >> 20) + " MB";
                name += std::string(" ") + perms;
                continue;
            }
            if (line.rfind("Rss:", 0) == 0) m_byMapping[name] += std::atol(line.c_str() + 4);
        }
    }

    std::atomic<bool> m_stop{false};
    long m_peakKb = 0, m_anonKb = 0, m_hugeKb = 0;
    std::map<std::string, long> m_byMapping;
    std::string m_smaps;
    std::thread m_thread;
};

}  // namespace kv::bench
