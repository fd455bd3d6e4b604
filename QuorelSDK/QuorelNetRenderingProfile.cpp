#include "QuorelSDK/QuorelNetRenderingProfile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <unistd.h>

// The file holds one number or one string per line:
//   version, first value, second value, N, M, N values, M strings, enabled flag.

namespace {

// No configuration the SDK produces comes near these; beyond them a file is
// damaged (or no profile at all), and reading stops.
constexpr int64_t kMaxEntries = 1 << 16;
constexpr size_t kMaxLineLength = 1 << 16;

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

// Reads the file line by line as the layout asks for them, never more than
// the counts allow and never a line longer than kMaxLineLength.
class LineReader final {
public:
    LineReader(std::istream& in, const std::string& path) : m_in(in), m_path(path) {}

    bool Number(int64_t& number, std::string& error)
    {
        std::string line;
        if (!Line(line, error))
            return false;
        if (!parseNumber(line, number))
            return Fail("line " + std::to_string(m_read) + " is not a number", error);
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

    bool Line(std::string& line, std::string& error)
    {
        line.clear();
        char c;
        while (m_in.get(c)) {
            if (c == '\n')
                break;
            if (line.size() == kMaxLineLength)
                return Fail("has a line longer than " + std::to_string(kMaxLineLength) + " characters at line " +
                                std::to_string(m_read + 1),
                            error);
            line.push_back(c);
        }
        // The last line may lack its line feed; nothing at all is the end.
        if (!m_in && line.empty())
            return Fail("ends early, at line " + std::to_string(m_read + 1), error);
        ++m_read;
        return true;
    }

    bool Fail(const std::string& reason, std::string& error) const
    {
        error = "Network-rendering settings file '" + m_path + "' " + reason + "; it is ignored";
        return false;
    }

private:
    std::istream& m_in;
    const std::string& m_path;
    size_t m_read = 0;
};

// A name beside `target` for writing it anew; one writer per process.
std::string temporaryName(const std::string& target)
{
    return target + ".tmp" + std::to_string(::getpid());
}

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

    // Written beside the file and renamed over it once complete, so a write
    // that fails half-way leaves the previous profile as it was.
    const std::string temporary = temporaryName(path);
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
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
    std::error_code renameError;
    if (out)
        std::filesystem::rename(temporary, path, renameError);
    if (!out || renameError) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        error = prefix + "could not be written; the previous file is kept";
        return false;
    }
    return true;
}

bool QuorelNetRenderingProfile::Load(const std::string& path, bool& enabled, std::string& error)
{
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored))
        return false;

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Network-rendering settings file '" + path + "' could not be read; it is ignored";
        return false;
    }
    LineReader reader(in, path);

    // The version first: a file of another kind is not read any further.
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

    std::vector<uint32_t> values;
    values.reserve(static_cast<size_t>(valueCount));
    for (int64_t i = 0; i < valueCount; ++i) {
        int64_t value = 0;
        if (!reader.Number(value, error))
            return false;
        values.push_back(static_cast<uint32_t>(value));
    }
    std::vector<std::string> strings(static_cast<size_t>(stringCount));
    for (std::string& text : strings)
        if (!reader.Line(text, error))
            return false;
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
