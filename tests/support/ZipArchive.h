#pragma once

// An uncompressed zip archive written by tests: the layout of a usdz
// package, whose files are stored as they are.

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace zip_archive {

inline uint32_t Crc32(std::string const& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

/// Writes `files` (name, content) into a zip archive at `path`, each stored
/// without compression; `compressed` marks them as deflated instead (the
/// bytes stay as given), as a reader that only takes stored files refuses.
inline bool Write(std::string const& path, std::vector<std::pair<std::string, std::string>> const& files,
                  bool compressed = false)
{
    std::string out;
    std::string directory;
    const auto put16 = [](std::string& s, uint32_t v) {
        s += char(v & 0xFF);
        s += char((v >> 8) & 0xFF);
    };
    const auto put32 = [&](std::string& s, uint32_t v) {
        put16(s, v & 0xFFFF);
        put16(s, v >> 16);
    };
    const uint16_t method = compressed ? 8 : 0;
    for (auto const& [name, content] : files) {
        const uint32_t offset = uint32_t(out.size());
        const uint32_t crc = Crc32(content);
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, method);
        put32(out, 0); // time and date
        put32(out, crc);
        put32(out, uint32_t(content.size()));
        put32(out, uint32_t(content.size()));
        put16(out, uint32_t(name.size()));
        put16(out, 0);
        out += name;
        out += content;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, method);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, uint32_t(content.size()));
        put32(directory, uint32_t(content.size()));
        put16(directory, uint32_t(name.size()));
        put32(directory, 0); // extra and comment lengths
        put32(directory, 0); // disk number and internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += name;
    }
    const uint32_t directoryOffset = uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put32(out, 0);
    put16(out, uint32_t(files.size()));
    put16(out, uint32_t(files.size()));
    put32(out, uint32_t(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out;
    return bool(file);
}

} // namespace zip_archive
