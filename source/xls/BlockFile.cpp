/*
 * Presents a disk file as numbered blocks of one size over a single std::fstream. Opening measures
 * the file and derives the block count; a block read or write seeks to n times the block size, and
 * a write that reaches past the end grows the recorded size. Swapping, moving and inserting are
 * built from block reads and writes in place, while erasing copies the surviving bytes into a new
 * file beside the old one, renames it over the old name and reopens it. Names travel as FileName,
 * kept 8-bit or wide, so Windows can open, remove and rename by the wide form. Every open goes
 * through Close, which resets the block size to 512, so a different size must be set after each
 * open.
 */
#include "BlockFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#ifdef _WIN32
#include <locale.h>
#endif

namespace
{

// A folder or a device under the name is no file to replace.
bool NamesOtherThanFile(const char* path)
{
    // A path that stat cannot see answers false, so a missing target is still accepted by
    // WriteReplacing.
    struct stat status;
    return stat(path, &status) == 0 && !S_ISREG(status.st_mode);
}

std::ios::openmode StreamMode(int mode)
{
    // Writing never truncates here: a file opened for writing alone is opened for update.
    std::ios::openmode result = std::ios::binary;
    // A stream opened with out alone would be truncated, which is why a write mode also adds in;
    // read alone gives in only.
    if (mode & CBlockFile::modeRead)
        result |= std::ios::in;
    if (mode & CBlockFile::modeWrite)
        result |= std::ios::in | std::ios::out;
    return result;
}

// Code points of a wide text as UTF-8, the file system's encoding outside Windows.
bool WideToUtf8(const wchar_t* wide, std::string& out)
{
    out.clear();
    if (!wide)
        return false;
    for (; *wide; ++wide)
    {
        std::uint32_t c = static_cast<std::uint32_t>(*wide);
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and the low half is then skipped.
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c < 0xDC00 && wide[1] >= 0xDC00 && wide[1] < 0xE000)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(wide[1]) - 0xDC00);
            ++wide;
        }
        // An unpaired surrogate or a value past U+10FFFF has no UTF-8 form, so the whole name is
        // refused rather than written with a substitute.
        if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
            return false;
        if (c < 0x80)
        {
            out += static_cast<char>(c);
        }
        else if (c < 0x800)
        {
            // U+00E9 takes two bytes: 0xC0 | (0xE9 >> 6) = 0xC3 and 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

bool MakeName(const wchar_t* wide, CBlockFile::FileName& name)
{
    // An empty name is refused like a null one; the UTF-8 form is filled on every platform because
    // GetPath and the non-Windows calls use it.
    if (!wide || !*wide || !WideToUtf8(wide, name.narrow))
        return false;
#ifdef _WIN32
    // On Windows the wide form is kept as well, and OpenStream, RemoveNamed and WideName prefer
    // it.
    name.wide = wide;
    name.isWide = true;
#endif
    return true;
}

template <typename Stream>
void OpenStream(Stream& stream, const CBlockFile::FileName& name, std::ios::openmode mode)
{
#ifdef _WIN32
    if (name.isWide)
    {
        stream.open(name.wide.c_str(), mode); // the run-time library's wide open
        return;
    }
#endif
    stream.open(name.narrow.c_str(), mode);
}

bool RemoveNamed(const CBlockFile::FileName& name)
{
#ifdef _WIN32
    if (name.isWide)
        return _wremove(name.wide.c_str()) == 0;
#endif
    return std::remove(name.narrow.c_str()) == 0;
}

#ifdef _WIN32
// The wide name the file system knows a file by: an 8-bit one read in the ANSI code page,
// as the run-time library's own 8-bit calls read it.
bool WideName(const CBlockFile::FileName& name, std::wstring& wide)
{
    if (name.isWide)
    {
        wide = name.wide;
        return true;
    }
    // Created once per process and reused by every later conversion.
    static const _locale_t ansi = _create_locale(LC_CTYPE, ".ACP");
    if (!ansi)
        return false;
    // A first call with no buffer measures the wide length; an 8-bit name invalid in the ANSI code
    // page answers -1 and the conversion fails.
    const std::size_t length = _mbstowcs_l(nullptr, name.narrow.c_str(), 0, ansi);
    if (length == static_cast<std::size_t>(-1))
        return false;
    std::vector<wchar_t> buffer(length + 1, L'\0');
    if (_mbstowcs_l(buffer.data(), name.narrow.c_str(), length + 1, ansi) != length)
        return false;
    wide.assign(buffer.data(), length);
    return true;
}
#endif

// Puts from in place of to in one step, so that to names the old file or the new one at
// every moment, whatever stops the program between. POSIX rename replaces so; on Windows
// the library's rename is MoveFileExW with MOVEFILE_REPLACE_EXISTING (the run-time
// library's own rename refuses an existing target).
bool ReplaceNamed(const CBlockFile::FileName& from, const CBlockFile::FileName& to)
{
#ifdef _WIN32
    std::wstring source, target;
    if (!WideName(from, source) || !WideName(to, target))
        return false;
    std::error_code error;
    // The error_code overload reports a failed rename through error instead of throwing.
    std::filesystem::rename(std::filesystem::path(source), std::filesystem::path(target), error);
    return !error;
#else
    return std::rename(from.narrow.c_str(), to.narrow.c_str()) == 0;
#endif
}

} // namespace

CBlockFile::CBlockFile() : m_mode(0), m_blockSize(DEFAULT_BLOCK_SIZE), m_blockCount(0), m_fileSize(0)
{
}

CBlockFile::~CBlockFile()
{
    Close();
}

// The suffix is appended to both forms, each char widened as it stands, so both still name the
// same sibling file; this file passes only ASCII suffixes.
CBlockFile::FileName CBlockFile::FileName::WithSuffix(const char* suffix) const
{
    FileName name = *this;
    name.narrow += suffix;
    for (const char* p = suffix; *p; ++p)
        name.wide += static_cast<wchar_t>(*p);
    return name;
}

bool CBlockFile::Create(const wchar_t* path)
{
    FileName name;
    if (!MakeName(path, name))
        return false;
    return CreateNamed(name);
}

bool CBlockFile::Create(const char* path)
{
    if (!path || !*path)
        return false;
    FileName name;
    name.narrow = path;
    return CreateNamed(name);
}

bool CBlockFile::CreateNamed(const FileName& name)
{
    Close();
    {
        // A file that cannot be cut to zero would keep old bytes past the new data.
        std::ofstream truncating;
        // Opening with trunc creates or empties the file; it is closed at once and reopened
        // through OpenNamed in update mode, which does not truncate.
        OpenStream(truncating, name, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!truncating.is_open())
            return false;
        truncating.close();
        if (truncating.fail())
            return false;
    }
    return OpenNamed(name, modeRead | modeWrite);
}

bool CBlockFile::Open(const wchar_t* path, int mode)
{
    Close();
    FileName name;
    if (!MakeName(path, name))
        return false;
    return OpenNamed(name, mode);
}

bool CBlockFile::Open(const char* path, int mode)
{
    Close();
    if (!path || !*path)
        return false;
    FileName name;
    name.narrow = path;
    return OpenNamed(name, mode);
}

bool CBlockFile::OpenNamed(const FileName& name, int mode)
{
    Close();
    // A mode with neither the read nor the write bit is refused before anything is opened.
    if ((mode & (modeRead | modeWrite)) == 0)
        return false;
    OpenStream(m_stream, name, StreamMode(mode));
    if (!m_stream.is_open())
    {
        m_stream.clear();
        return false;
    }
    // Seeking to the end and asking for the get position gives the byte length; a negative answer
    // means the stream could not tell it.
    m_stream.seekg(0, std::ios::end);
    const std::streamoff end = m_stream.tellg();
    if (end < 0)
    {
        Close();
        return false;
    }
    m_name = name;
    m_path = name.narrow;
    m_mode = mode;
    m_fileSize = static_cast<std::uint64_t>(end);
    // The count is derived from the 512-byte default, since the Close above has just reset the
    // block size.
    ComputeBlockCount();
    return true;
}

bool CBlockFile::RemoveFile(const char* path)
{
    if (!path || !*path)
        return false;
    FileName name;
    name.narrow = path;
    return RemoveNamed(name);
}

bool CBlockFile::WriteReplacing(const char* path, const std::function<bool(const char* beside)>& write)
{
    if (!path || !*path || NamesOtherThanFile(path))
        return false;
    FileName name;
    name.narrow = path;
    // The caller's writer sees only the 8-bit name of the sibling ".saving~" file.
    return WriteReplacingNamed(name, ".saving~", [&](const FileName& beside) { return write(beside.narrow.c_str()); });
}

bool CBlockFile::WriteReplacingNamed(const FileName& name, const char* suffix,
                                     const std::function<bool(const FileName& beside)>& write)
{
    const FileName beside = name.WithSuffix(suffix);
    // The sibling is removed when either the writer or the rename fails; that removal's result is
    // not checked, and the answer is false either way.
    if (!write(beside) || !ReplaceNamed(beside, name))
    {
        RemoveNamed(beside);
        return false;
    }
    return true;
}

void CBlockFile::ComputeBlockCount()
{
    // Rounds up so a trailing partial block counts: 1300 bytes at 512 give 2 whole blocks plus 276
    // bytes, so 3.
    std::uint64_t count = m_fileSize / m_blockSize;
    if (m_fileSize % m_blockSize)
        ++count;
    // Capped at the largest 32-bit value, as block numbers are 32-bit.
    m_blockCount = count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(count);
}

bool CBlockFile::Close()
{
    if (m_stream.is_open())
        m_stream.close();
    m_stream.clear();
    m_path.clear();
    m_name = FileName();
    m_mode = 0;
    m_fileSize = 0;
    m_blockCount = 0;
    m_blockSize = DEFAULT_BLOCK_SIZE;
    // True once no stream is open; every member is back to its constructed state, the block size
    // included.
    return !m_stream.is_open();
}

bool CBlockFile::IsOpen() const
{
    return m_stream.is_open();
}

bool CBlockFile::SetBlockSize(std::uint32_t size)
{
    // Zero is refused since ComputeBlockCount divides by the size; the count is then derived again
    // from the current file size.
    if (size == 0)
        return false;
    m_blockSize = size;
    ComputeBlockCount();
    return true;
}

bool CBlockFile::ReadBlock(std::uint32_t n, void* buffer)
{
    if (!IsOpen() || !(m_mode & modeRead) || n >= m_blockCount || !buffer)
        return false;
    // An earlier failure would leave the stream's error state set and make this seek and read
    // fail, so it is cleared first.
    m_stream.clear();
    m_stream.seekg(static_cast<std::streamoff>(n) * m_blockSize, std::ios::beg);
    m_stream.read(static_cast<char*>(buffer), m_blockSize);
    // Only a full block counts as read: at 1300 bytes with 512-byte blocks, block 2 holds 276
    // bytes and this answers false.
    if (!m_stream || m_stream.gcount() != static_cast<std::streamsize>(m_blockSize))
    {
        m_stream.clear();
        return false;
    }
    return true;
}

bool CBlockFile::WriteBlock(std::uint32_t n, const void* data)
{
    return WriteBlocks(n, data, 1);
}

bool CBlockFile::WriteBlocks(std::uint32_t n, const void* data, std::uint32_t count)
{
    // The test n > 0xFFFFFFFF - count keeps n + count within 32 bits, so the block count updated
    // below cannot wrap.
    if (!IsOpen() || !(m_mode & modeWrite) || !data || count == 0 || n > 0xFFFFFFFFu - count)
        return false;
    m_stream.clear();
    m_stream.seekp(static_cast<std::streamoff>(n) * m_blockSize, std::ios::beg);
    m_stream.write(static_cast<const char*>(data), static_cast<std::streamsize>(count) * m_blockSize);
    // Flushed on each call so a failed disk write shows in the stream state before success is
    // answered.
    m_stream.flush();
    if (!m_stream)
    {
        m_stream.clear();
        return false;
    }
    // A block past the end leaves a gap that the file system fills; the size follows it.
    const std::uint64_t end = (static_cast<std::uint64_t>(n) + count) * m_blockSize;
    if (end > m_fileSize)
        m_fileSize = end;
    if (n + count > m_blockCount)
        m_blockCount = n + count;
    return true;
}

bool CBlockFile::SwapBlocks(std::uint32_t a, std::uint32_t b)
{
    if (!IsOpen() || !(m_mode & modeWrite) || a >= m_blockCount || b >= m_blockCount)
        return false;
    if (a == b)
        return true;
    std::vector<char> first(m_blockSize), second(m_blockSize);
    const int savedMode = m_mode;
    // ReadBlock refuses without the read bit; it can be added for these reads because StreamMode
    // opens every writable stream with in as well, and the saved mode is restored before writing.
    m_mode |= modeRead; // the stream is always opened for update when writing
    const bool read = ReadBlock(a, first.data()) && ReadBlock(b, second.data());
    m_mode = savedMode;
    // Both blocks are read before either is written, so the first write cannot lose the other
    // block's bytes.
    return read && WriteBlock(a, second.data()) && WriteBlock(b, first.data());
}

bool CBlockFile::MoveBlock(std::uint32_t from, std::uint32_t to)
{
    if (!IsOpen() || !(m_mode & modeWrite) || from >= m_blockCount || to >= m_blockCount)
        return false;
    // Moves by adjacent swaps, so the blocks between shift by one: moving 1 to 3 swaps (1,2) then
    // (2,3), leaving the old blocks 2 and 3 at 1 and 2. A failed swap partway leaves them partly
    // shifted.
    while (from < to)
    {
        if (!SwapBlocks(from, from + 1))
            return false;
        ++from;
    }
    while (from > to)
    {
        if (!SwapBlocks(from, from - 1))
            return false;
        --from;
    }
    return true;
}

bool CBlockFile::InsertBlock(std::uint32_t n, const void* data)
{
    if (!IsOpen() || !(m_mode & modeWrite))
        return false;
    // At or past the end the block is simply written at n; past the end that leaves a gap before
    // it.
    if (n >= m_blockCount)
        return WriteBlock(n, data);
    const std::uint32_t last = m_blockCount;
    // Otherwise it is appended at the old count and walked down to n, so blocks n through the old
    // last each move up one.
    if (!WriteBlock(last, data))
        return false;
    return MoveBlock(last, n);
}

bool CBlockFile::EraseBlocks(std::uint32_t n)
{
    if (!IsOpen() || !(m_mode & modeWrite) || n >= m_blockCount)
        return false;
    // One flag per block marks what to skip; a single erase goes through the same rewrite as
    // several.
    std::vector<bool> erased(m_blockCount, false);
    erased[n] = true;
    return RewriteWithout(erased, 1);
}

bool CBlockFile::EraseBlocks(const std::vector<std::uint32_t>& blocks)
{
    if (!IsOpen() || !(m_mode & modeWrite))
        return false;
    std::vector<bool> erased(m_blockCount, false);
    for (std::uint32_t n : blocks)
    {
        // A number out of range or named twice fails before anything changes, so erasedCount
        // always equals the flags set; an empty list rewrites the file unchanged.
        if (n >= m_blockCount || erased[n])
            return false;
        erased[n] = true;
    }
    return RewriteWithout(erased, static_cast<std::uint32_t>(blocks.size()));
}

// The surviving bytes go to a new file beside the old one, which then takes the old one's
// name, so that a failure at any step leaves the old file whole.
bool CBlockFile::RewriteWithout(const std::vector<bool>& erased, std::uint32_t erasedCount)
{
    // The size after the erase, clamped at zero so that the erased count times the block size
    // cannot wrap below it.
    const std::uint64_t newSize =
        m_fileSize - std::min<std::uint64_t>(m_fileSize, static_cast<std::uint64_t>(erasedCount) * m_blockSize);
    std::vector<char> bytes;
    bytes.reserve(static_cast<std::size_t>(newSize));
    std::vector<char> block(m_blockSize);
    m_stream.clear();
    for (std::uint32_t n = 0; n < m_blockCount; ++n)
    {
        if (erased[n])
            continue;
        const std::uint64_t offset = static_cast<std::uint64_t>(n) * m_blockSize;
        // The last block may be short, so no more than the bytes left in the file are read from
        // it.
        const std::uint64_t available = std::min<std::uint64_t>(m_blockSize, m_fileSize - offset);
        m_stream.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
        m_stream.read(block.data(), static_cast<std::streamsize>(available));
        if (!m_stream)
        {
            m_stream.clear();
            return false;
        }
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(available));
    }
    // The collected bytes are then set to exactly newSize.
    bytes.resize(static_cast<std::size_t>(newSize));

    // Name, mode and block size are copied first because OpenNamed below starts through Close,
    // which clears them.
    const FileName name = m_name;
    const int mode = m_mode;
    const std::uint32_t blockSize = m_blockSize;
    bool written = false;
    const bool renamed = WriteReplacingNamed(name, ".erase~", [&](const FileName& temporary) {
        std::ofstream out;
        OpenStream(out, temporary, std::ios::out | std::ios::trunc | std::ios::binary);
        if (out.is_open() && !bytes.empty())
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (out.is_open())
            out.close();
        if (!out)
            return false;
        written = true;
        // The old file lets go of its name before the new one takes it.
        m_stream.close();
        m_stream.clear();
        return true;
    });
    // A file that could not be written leaves the old one open and whole.
    if (!written)
        return false;
    // Reopen whatever is now under the name; the counts follow the file actually there.
    if (!OpenNamed(name, mode))
        return false;
    // OpenNamed starts again from 512-byte blocks, so the block size in use before is restored and
    // the count derived again.
    SetBlockSize(blockSize);
    // false here with written true means the rename failed after the old stream was closed; the
    // old file has been reopened above but still holds the erased blocks.
    return renamed;
}
