#pragma once

#include <QString>

#include <zip.h>

#include <memory>

namespace tt::zip {

// libzip handles owned on the line they are created. An archive dropped without a
// successful zip_close() is discarded: nothing it would have written is written.
struct ArchiveDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveDiscard>;

// A source is reference counted: the handle holds one reference. Once an archive has taken
// a source (zip_file_add, zip_open_from_source succeeded), release() the handle.
struct SourceFree
{
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceFree>;

struct EntryFileClose
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryFileHandle = std::unique_ptr<zip_file_t, EntryFileClose>;

// A zip_error_t on the stack that is always finished.
class ZipError
{
public:
    ZipError() { zip_error_init(&m_error); }
    explicit ZipError(int code) { zip_error_init_with_code(&m_error, code); }
    ~ZipError() { zip_error_fini(&m_error); }
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;

    zip_error_t* get() { return &m_error; }
    QString text() { return QString::fromUtf8(zip_error_strerror(&m_error)); }

private:
    zip_error_t m_error;
};

inline QString errorText(zip_t* archive)
{
    return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
}

inline QString errorText(zip_file_t* file)
{
    return QString::fromUtf8(zip_error_strerror(zip_file_get_error(file)));
}

inline QString errorText(zip_source_t* source)
{
    return QString::fromUtf8(zip_error_strerror(zip_source_error(source)));
}

} // namespace tt::zip
