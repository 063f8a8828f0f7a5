#include "BlockFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

std::ios::openmode StreamMode(int mode)
{
    // Writing never truncates here: a file opened for writing alone is opened for update.
    std::ios::openmode result = std::ios::binary;
    if (mode & CBlockFile::modeRead)
        result |= std::ios::in;
    if (mode & CBlockFile::modeWrite)
        result |= std::ios::in | std::ios::out;
    return result;
}

bool WideToNarrow(const wchar_t* wide, std::string& narrow)
{
    if (!wide)
        return false;
    const std::size_t length = std::wcstombs(nullptr, wide, 0);
    if (length == static_cast<std::size_t>(-1))
        return false;
    std::vector<char> buffer(length + 1);
    std::wcstombs(buffer.data(), wide, length + 1);
    narrow.assign(buffer.data(), length);
    return true;
}

} // namespace

CBlockFile::CBlockFile()
    : m_mode(0), m_blockSize(DEFAULT_BLOCK_SIZE), m_blockCount(0), m_fileSize(0)
{
}

CBlockFile::~CBlockFile()
{
    Close();
}

bool CBlockFile::Create(const wchar_t* path)
{
    std::string narrow;
    if (!WideToNarrow(path, narrow))
        return false;
    return Create(narrow.c_str());
}

bool CBlockFile::Create(const char* path)
{
    if (!path || !*path)
        return false;
    Close();
    {
        // A file that cannot be cut to zero would keep old bytes past the new data.
        std::ofstream truncating(path, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!truncating.is_open())
            return false;
        truncating.close();
        if (truncating.fail())
            return false;
    }
    return Open(path, modeRead | modeWrite);
}

bool CBlockFile::Open(const char* path, int mode)
{
    Close();
    if (!path || !*path || (mode & (modeRead | modeWrite)) == 0)
        return false;
    m_stream.open(path, StreamMode(mode));
    if (!m_stream.is_open()) {
        m_stream.clear();
        return false;
    }
    m_stream.seekg(0, std::ios::end);
    const std::streamoff end = m_stream.tellg();
    if (end < 0) {
        Close();
        return false;
    }
    m_path = path;
    m_mode = mode;
    m_fileSize = static_cast<std::uint64_t>(end);
    ComputeBlockCount();
    return true;
}

void CBlockFile::ComputeBlockCount()
{
    std::uint64_t count = m_fileSize / m_blockSize;
    if (m_fileSize % m_blockSize)
        ++count;
    m_blockCount = count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(count);
}

bool CBlockFile::Close()
{
    if (m_stream.is_open())
        m_stream.close();
    m_stream.clear();
    m_path.clear();
    m_mode = 0;
    m_fileSize = 0;
    m_blockCount = 0;
    m_blockSize = DEFAULT_BLOCK_SIZE;
    return !m_stream.is_open();
}

bool CBlockFile::IsOpen() const
{
    return m_stream.is_open();
}

bool CBlockFile::SetBlockSize(std::uint32_t size)
{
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
    m_stream.clear();
    m_stream.seekg(static_cast<std::streamoff>(n) * m_blockSize, std::ios::beg);
    m_stream.read(static_cast<char*>(buffer), m_blockSize);
    if (!m_stream || m_stream.gcount() != static_cast<std::streamsize>(m_blockSize)) {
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
    if (!IsOpen() || !(m_mode & modeWrite) || !data || count == 0 || n > 0xFFFFFFFFu - count)
        return false;
    m_stream.clear();
    m_stream.seekp(static_cast<std::streamoff>(n) * m_blockSize, std::ios::beg);
    m_stream.write(static_cast<const char*>(data), static_cast<std::streamsize>(count) * m_blockSize);
    m_stream.flush();
    if (!m_stream) {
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
    m_mode |= modeRead;   // the stream is always opened for update when writing
    const bool read = ReadBlock(a, first.data()) && ReadBlock(b, second.data());
    m_mode = savedMode;
    return read && WriteBlock(a, second.data()) && WriteBlock(b, first.data());
}

bool CBlockFile::MoveBlock(std::uint32_t from, std::uint32_t to)
{
    if (!IsOpen() || !(m_mode & modeWrite) || from >= m_blockCount || to >= m_blockCount)
        return false;
    while (from < to) {
        if (!SwapBlocks(from, from + 1))
            return false;
        ++from;
    }
    while (from > to) {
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
    if (n >= m_blockCount)
        return WriteBlock(n, data);
    const std::uint32_t last = m_blockCount;
    if (!WriteBlock(last, data))
        return false;
    return MoveBlock(last, n);
}

bool CBlockFile::EraseBlocks(std::uint32_t n)
{
    if (!IsOpen() || !(m_mode & modeWrite) || n >= m_blockCount)
        return false;
    std::vector<bool> erased(m_blockCount, false);
    erased[n] = true;
    return RewriteWithout(erased, 1);
}

bool CBlockFile::EraseBlocks(const std::vector<std::uint32_t>& blocks)
{
    if (!IsOpen() || !(m_mode & modeWrite))
        return false;
    std::vector<bool> erased(m_blockCount, false);
    for (std::uint32_t n : blocks) {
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
    const std::uint64_t newSize = m_fileSize - std::min<std::uint64_t>(m_fileSize,
        static_cast<std::uint64_t>(erasedCount) * m_blockSize);
    std::vector<char> bytes;
    bytes.reserve(static_cast<std::size_t>(newSize));
    std::vector<char> block(m_blockSize);
    m_stream.clear();
    for (std::uint32_t n = 0; n < m_blockCount; ++n) {
        if (erased[n])
            continue;
        const std::uint64_t offset = static_cast<std::uint64_t>(n) * m_blockSize;
        const std::uint64_t available = std::min<std::uint64_t>(m_blockSize, m_fileSize - offset);
        m_stream.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
        m_stream.read(block.data(), static_cast<std::streamsize>(available));
        if (!m_stream) {
            m_stream.clear();
            return false;
        }
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(available));
    }
    bytes.resize(static_cast<std::size_t>(newSize));

    const std::string path = m_path;
    const std::string temporary = path + ".erase~";
    {
        std::ofstream out(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
        if (out.is_open() && !bytes.empty())
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (out.is_open())
            out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    const int mode = m_mode;
    const std::uint32_t blockSize = m_blockSize;
    m_stream.close();
    m_stream.clear();
    // rename replaces the target on POSIX; the Windows run-time library needs it gone first.
    // When the second rename fails the surviving bytes stay in the temporary file.
    bool renamed = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!renamed) {
        if (std::remove(path.c_str()) == 0)
            renamed = std::rename(temporary.c_str(), path.c_str()) == 0;
        else
            std::remove(temporary.c_str());
    }
    // Reopen whatever is now under the name; the counts follow the file actually there.
    if (!Open(path.c_str(), mode))
        return false;
    SetBlockSize(blockSize);
    return renamed;
}
