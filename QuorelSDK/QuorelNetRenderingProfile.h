#pragma once

#include "Quorel/ApiNetRenderManager.h"

#include <cstdint>
#include <string>
#include <vector>

/// A network-rendering profile that owns its arrays and strings.
///
/// The SDK's record only points at its arrays: one read from the SDK points into
/// the SDK's storage, which the next accepted configuration replaces. The
/// session therefore keeps every profile as a deep copy and hands the SDK a
/// record that points into the copy. Null strings of a copied record become
/// empty texts, so a profile never holds a null string.
class QuorelNetRenderingProfile final {
public:
    QuorelNetRenderingProfile() = default;
    /// Deep copies `settings`.
    explicit QuorelNetRenderingProfile(const Quorel::NetRenderSettings& settings);
    QuorelNetRenderingProfile(const QuorelNetRenderingProfile& other);
    QuorelNetRenderingProfile& operator=(const QuorelNetRenderingProfile& other);

    /// Replaces the profile with a deep copy of `settings`, which may point into
    /// this profile itself. A null array with a non-zero count counts as empty.
    void Assign(const Quorel::NetRenderSettings& settings);

    /// The record, pointing into this profile's own storage: valid until the
    /// profile is next assigned, loaded or destroyed.
    const Quorel::NetRenderSettings& Settings() const { return m_settings; }

    /// Writes the profile and `enabled` to the text file at `path`: into a
    /// temporary file beside it, renamed over it once complete. False, with a
    /// one-line reason in `error`, when the file cannot be written (the
    /// previous file then stays as it was) or a string holds a line break (the
    /// format has no escape for it, and a later load would misread every line
    /// after it).
    bool Save(const std::string& path, bool enabled, std::string& error) const;

    /// Reads a profile written by `Save`. On success the profile and `enabled`
    /// are replaced and true is returned. Otherwise both stay as they were and
    /// false is returned; `error` then holds a one-line reason, or stays empty
    /// when there is simply no file at `path`. The version line is checked
    /// before anything else is read, and no more lines are read than the
    /// counts ask for, none longer than 64 KiB. A file of another version,
    /// that is short, holds a count beyond a sane limit, a longer line, or a
    /// line that is not a number where one belongs, is refused as a whole.
    bool Load(const std::string& path, bool& enabled, std::string& error);

    /// First line of the file: the version of its layout.
    static constexpr int64_t kFormatVersion = 13000200;

private:
    /// Points m_settings at m_values and m_texts.
    void Publish();

    std::vector<uint32_t> m_values;
    std::vector<std::string> m_strings;
    // One pointer per entry of m_strings, into that string's characters.
    std::vector<const char*> m_texts;
    Quorel::NetRenderSettings m_settings;
};
