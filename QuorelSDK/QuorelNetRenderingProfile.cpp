#include "QuorelSDK/QuorelNetRenderingProfile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// The file holds one number or one string per line:
//   version, first value, second value, N, M, N values, M strings, enabled flag.

namespace {

// No configuration the SDK produces comes near this; a count beyond it means a
// damaged file, not a profile.
constexpr int64_t kMaxEntries = 1 << 16;

// Five header lines, then the entries, then the enabled flag.
constexpr size_t kHeaderLines = 5;

// A decimal number at the start of `line`: leading white space and a sign are
// accepted, and reading stops at the first character that is not a digit.
bool parseNumber(const std::string& line, int64_t& number)
{
    const char* begin = line.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE)
        return false;
    number = value;
    return true;
}

class LineReader final {
public:
    LineReader(std::vector<std::string> lines, const std::string& path)
        : m_lines(std::move(lines)), m_path(path)
    {
    }

    size_t Remaining() const { return m_lines.size() - m_next; }

    bool Number(int64_t& number, std::string& error)
    {
        if (m_next >= m_lines.size())
            return Fail("ends early, at line " + std::to_string(m_next + 1), error);
        if (!parseNumber(m_lines[m_next], number))
            return Fail("line " + std::to_string(m_next + 1) + " is not a number", error);
        ++m_next;
        return true;
    }

    bool Count(const char* what, int64_t& count, std::string& error)
    {
        if (!Number(count, error))
            return false;
        if (count < 0 || count > kMaxEntries)
            return Fail(std::string("holds an impossible ") + what + " count (" + std::to_string(count) + ")", error);
        return true;
    }

    std::string Text() { return m_lines[m_next++]; }

    bool Fail(const std::string& reason, std::string& error) const
    {
        error = "Network-rendering settings file '" + m_path + "' " + reason + "; it is ignored";
        return false;
    }

private:
    std::vector<std::string> m_lines;
    size_t m_next = 0;
    const std::string& m_path;
};

} // namespace

QuorelNetRenderingProfile::QuorelNetRenderingProfile(const Quorel::NetRenderSettings& settings)
{
    Assign(settings);
}

QuorelNetRenderingProfile::QuorelNetRenderingProfile(const QuorelNetRenderingProfile& other)
{
    Assign(other.m_settings);
}

QuorelNetRenderingProfile& QuorelNetRenderingProfile::operator=(const QuorelNetRenderingProfile& other)
{
    Assign(other.m_settings);
    return *this;
}

void QuorelNetRenderingProfile::Assign(const Quorel::NetRenderSettings& settings)
{
    // Copied into locals first: `settings` may point into this profile.
    std::vector<uint32_t> values;
    if (settings.values != nullptr)
        values.assign(settings.values, settings.values + settings.valueCount);
    std::vector<std::string> strings;
    if (settings.strings != nullptr) {
        strings.reserve(settings.stringCount);
        for (uint32_t i = 0; i < settings.stringCount; ++i)
            strings.emplace_back(settings.strings[i] != nullptr ? settings.strings[i] : "");
    }
    const uint16_t firstValue = settings.firstValue;
    const uint16_t secondValue = settings.secondValue;

    m_values = std::move(values);
    m_strings = std::move(strings);
    m_settings.firstValue = firstValue;
    m_settings.secondValue = secondValue;
    Publish();
}

void QuorelNetRenderingProfile::Publish()
{
    m_texts.clear();
    m_texts.reserve(m_strings.size());
    for (const std::string& text : m_strings)
        m_texts.push_back(text.c_str());
    m_settings.values = m_values.data();
    m_settings.valueCount = static_cast<uint32_t>(m_values.size());
    m_settings.strings = m_texts.data();
    m_settings.stringCount = static_cast<uint32_t>(m_texts.size());
}

bool QuorelNetRenderingProfile::Save(const std::string& path, bool enabled, std::string& error) const
{
    const std::string prefix = "Network-rendering settings file '" + path + "' ";
    for (const std::string& text : m_strings) {
        if (text.find('\n') != std::string::npos) {
            error = prefix + "was not written: a setting holds a line break";
            return false;
        }
    }

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << kFormatVersion << '\n'
        << m_settings.firstValue << '\n'
        << m_settings.secondValue << '\n'
        << m_values.size() << '\n'
        << m_strings.size() << '\n';
    for (uint32_t value : m_values)
        out << value << '\n';
    for (const std::string& text : m_strings)
        out << text << '\n';
    out << (enabled ? 1 : 0) << '\n';
    out.close();
    if (!out) {
        error = prefix + "could not be written";
        return false;
    }
    return true;
}

bool QuorelNetRenderingProfile::Load(const std::string& path, bool& enabled, std::string& error)
{
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored))
        return false;

    std::vector<std::string> lines;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "Network-rendering settings file '" + path + "' could not be read; it is ignored";
            return false;
        }
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
    }
    LineReader reader(std::move(lines), path);

    int64_t version = 0;
    if (!reader.Number(version, error))
        return false;
    if (version != kFormatVersion)
        return reader.Fail("has the unknown format " + std::to_string(version), error);

    int64_t firstValue = 0, secondValue = 0, valueCount = 0, stringCount = 0;
    if (!reader.Number(firstValue, error) || !reader.Number(secondValue, error))
        return false;
    if (!reader.Count("value", valueCount, error) || !reader.Count("string", stringCount, error))
        return false;
    // Every entry and the enabled flag take one line each.
    if (static_cast<size_t>(valueCount + stringCount) + 1 > reader.Remaining())
        return reader.Fail("is shorter than its counts say", error);

    std::vector<uint32_t> values;
    values.reserve(static_cast<size_t>(valueCount));
    for (int64_t i = 0; i < valueCount; ++i) {
        int64_t value = 0;
        if (!reader.Number(value, error))
            return false;
        values.push_back(static_cast<uint32_t>(value));
    }
    std::vector<std::string> strings;
    strings.reserve(static_cast<size_t>(stringCount));
    for (int64_t i = 0; i < stringCount; ++i)
        strings.push_back(reader.Text());
    int64_t enabledValue = 0;
    if (!reader.Number(enabledValue, error))
        return false;

    m_values = std::move(values);
    m_strings = std::move(strings);
    // Numbers are cut to the width of their field.
    m_settings.firstValue = static_cast<uint16_t>(firstValue);
    m_settings.secondValue = static_cast<uint16_t>(secondValue);
    Publish();
    enabled = static_cast<uint16_t>(enabledValue) != 0;
    return true;
}
