/*
 * Serves a regular file on disk as an asset, by size query, memory mapping or positioned reads.
 * Open checks the file and hands the handle to the new object, which closes it on destruction; a
 * mapped buffer has its own lifetime.
 */
#include "pxr/usd/ar/filesystemAsset.h"

#include "pxr/usd/ar/resolvedPath.h"
#include "pxr/base/tf/diagnostic.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

PXR_NAMESPACE_OPEN_SCOPE

std::shared_ptr<ArFilesystemAsset> ArFilesystemAsset::Open(const ArResolvedPath &resolvedPath)
{
    if (resolvedPath.IsEmpty()) {
        return nullptr;
    }
    FILE *file = std::fopen(resolvedPath.GetPathString().c_str(), "rb");
    if (!file) {
        return nullptr;
    }
    // A directory opens for reading but has no bytes to give.
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return std::make_shared<ArFilesystemAsset>(file);
}

ArFilesystemAsset::ArFilesystemAsset(FILE *file) : _file(file)
{
    if (!_file) {
        TF_CODING_ERROR("Invalid file handle");
    }
}

ArFilesystemAsset::~ArFilesystemAsset()
{
    if (_file) {
        std::fclose(_file);
    }
}

size_t ArFilesystemAsset::GetSize() const
{
    // Asked of the system on each call, not cached.
    struct stat st;
    if (!_file || fstat(fileno(_file), &st) != 0 || st.st_size < 0) {
        return 0;
    }
    return size_t(st.st_size);
}

std::shared_ptr<const char> ArFilesystemAsset::GetBuffer() const
{
    // A missing file also reports size 0, so this one test covers it and the empty file, which
    // mmap cannot map.
    const size_t size = GetSize();
    if (size == 0) {
        return nullptr;
    }
    void *mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fileno(_file), 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    // The mapping outlives the file's descriptor, so the buffer may outlive
    // the asset.
    return std::shared_ptr<const char>(static_cast<const char *>(mapped),
                                       [size](const char *p) {
                                           // munmap needs the mapped length, so the deleter
                                           // carries it.
                                           munmap(const_cast<char *>(p), size);
                                       });
}

size_t ArFilesystemAsset::Read(void *buffer, size_t count, size_t offset) const
{
    if (!_file || !buffer) {
        return 0;
    }
    size_t done = 0;
    while (done < count) {
        // pread leaves the file position alone, so parallel reads do not disturb each other. It
        // may return less than asked, hence the loop: 8 bytes wanted at offset 6 of a 10-byte file
        // give 4, then 0, and the result is 4.
        const ssize_t n = pread(fileno(_file), static_cast<char *>(buffer) + done,
                                count - done, off_t(offset + done));
        if (n <= 0) {
            break;
        }
        done += size_t(n);
    }
    return done;
}

std::pair<FILE *, size_t> ArFilesystemAsset::GetFileUnsafe() const
{
    return {_file, 0};
}

PXR_NAMESPACE_CLOSE_SCOPE
