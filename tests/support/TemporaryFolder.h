#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

/// A fresh directory under the system's temporary folder, removed with
/// everything in it when the object goes.
class TemporaryFolder final {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "hdQuorelTest.XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    /// The directory, without a trailing slash; empty when it could not be made.
    const std::string& Path() const { return m_path; }

    /// Creates `relative` and its parents inside the folder.
    void MakeDirectory(const std::string& relative) const
    {
        std::filesystem::create_directories(m_path + "/" + relative);
    }

    /// Writes `text` as the whole content of the file `relative`.
    void WriteFile(const std::string& relative, const std::string& text) const
    {
        std::ofstream(m_path + "/" + relative, std::ios::binary | std::ios::trunc) << text;
    }

    /// The whole content of the file `relative` ("" when it cannot be read).
    std::string ReadFile(const std::string& relative) const
    {
        std::ifstream in(m_path + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};
