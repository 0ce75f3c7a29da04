#pragma once
// A saved report as the identity tests hold it: its bytes as written, but each
// PNG picture as the pixels it decodes to. How a picture is compressed is the
// writer's choice; what the reader sees is the result that must stay.
#include "support/golden.h"

#include <QImage>

#include <cstdio>
#include <string>

namespace kv::test {

// The pixels of a PNG as a short line: "png WxH <checksum of the ARGB32 rows>",
// or "png unreadable" when it does not decode.
inline std::string PngPixelsLine(const std::string& png) {
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"))
        return "png unreadable";
    image = image.convertToFormat(QImage::Format_ARGB32);
    std::string rows;
    rows.reserve(static_cast<std::size_t>(image.width()) * 4 * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), static_cast<std::size_t>(image.width()) * 4);
    char buf[96];
    std::snprintf(buf, sizeof buf, "png %dx%d %016llx", image.width(), image.height(),
                  static_cast<unsigned long long>(Fnv1a(rows)));
    return buf;
}

// `rtf` with the hexadecimal data of every "\pngblip" picture replaced by
// PngPixelsLine of the bytes it spells; everything else as it stands.
inline std::string ReportWithPicturesAsPixels(const std::string& rtf) {
    static const std::string kBlip = "\\pngblip";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = rtf.find(kBlip, from)) != std::string::npos;) {
        // The picture's words run to the first line end; its data to the group's end.
        const std::size_t data = rtf.find('\n', at);
        const std::size_t end = data == std::string::npos ? data : rtf.find('}', data);
        if (end == std::string::npos) break;
        out.append(rtf, from, data + 1 - from);
        std::string png;
        int high = -1;
        for (std::size_t k = data + 1; k < end; ++k) {
            const char c = rtf[k];
            const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (v < 0) continue;  // line ends between the digits
            if (high < 0) {
                high = v;
            } else {
                png.push_back(static_cast<char>(high * 16 + v));
                high = -1;
            }
        }
        out += PngPixelsLine(png);
        from = end;
    }
    out.append(rtf, from, std::string::npos);
    return out;
}

}  // namespace kv::test
