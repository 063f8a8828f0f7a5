#pragma once
// A disk file seen as an array of equal blocks (512 bytes unless the owner sets another
// size): the only file access of the compound file container.

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

class CBlockFile
{
public:
    enum
    {
        modeRead = 1,
        modeWrite = 2
    };
    enum
    {
        DEFAULT_BLOCK_SIZE = 512
    };

    CBlockFile();
    ~CBlockFile();
    CBlockFile(const CBlockFile&) = delete;
    CBlockFile& operator=(const CBlockFile&) = delete;

    // Creates the file or cuts it to zero length, then opens it for reading and writing.
    // The 8-bit path is handed to the file system as it stands; a wide one is opened by its
    // wide name (on Windows) or by its UTF-8 form (elsewhere).
    bool Create(const char* path);
    bool Create(const wchar_t* path);
    bool Open(const char* path, int mode);
    bool Open(const wchar_t* path, int mode);

    static bool RemoveFile(const char* path);
    // Writes a whole file beside path (its name with ".saving~" added) through write, then
    // puts it in place of path in one step, so that path holds either its old bytes or all
    // the new ones, whatever stops the program. When anything fails, path keeps its bytes (or stays missing) and
    // nothing is left beside it; a folder or device bearing the name is refused before any writing.
    static bool WriteReplacing(const char* path, const std::function<bool(const char* beside)>& write);
    bool Close();
    bool IsOpen() const;

    // buffer and data hold one block (GetBlockSize() bytes).
    bool ReadBlock(std::uint32_t n, void* buffer);
    bool WriteBlock(std::uint32_t n, const void* data);
    // count consecutive blocks from n in one write.
    bool WriteBlocks(std::uint32_t n, const void* data, std::uint32_t count);
    bool SwapBlocks(std::uint32_t a, std::uint32_t b);
    bool MoveBlock(std::uint32_t from, std::uint32_t to);
    bool InsertBlock(std::uint32_t n, const void* data);
    bool EraseBlocks(std::uint32_t n);
    // Block numbers must be distinct and below the block count; the file is then rewritten
    // without them.
    bool EraseBlocks(const std::vector<std::uint32_t>& blocks);
    bool SetBlockSize(std::uint32_t size);

    std::uint32_t GetBlockSize() const { return m_blockSize; }
    std::uint32_t GetBlockCount() const { return m_blockCount; }
    std::uint64_t GetFileSize() const { return m_fileSize; }
    int GetMode() const { return m_mode; }
    // The path as given; the UTF-8 form of a wide one.
    const std::string& GetPath() const { return m_path; }

    // A file name in the form it was given: 8-bit as it stands, or wide.
    struct FileName
    {
        std::string narrow;
        std::wstring wide;
        bool isWide = false;
        FileName WithSuffix(const char* suffix) const;
    };

private:
    // The one road of a whole file written beside its target (the name with the suffix
    // added) and then put in its place in one step; see WriteReplacing.
    static bool WriteReplacingNamed(const FileName& name, const char* suffix,
                                    const std::function<bool(const FileName& beside)>& write);
    bool CreateNamed(const FileName& name);
    bool OpenNamed(const FileName& name, int mode);
    bool RewriteWithout(const std::vector<bool>& erased, std::uint32_t erasedCount);
    void ComputeBlockCount();

    std::string m_path;
    FileName m_name;
    int m_mode;
    std::fstream m_stream;
    std::uint32_t m_blockSize;
    std::uint32_t m_blockCount;
    std::uint64_t m_fileSize;
};
