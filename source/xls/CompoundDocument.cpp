// The container as the caller sees it: creating, opening and closing a file, streams at
// paths, and the wide and 8-bit forms of every path operation.
#include "CompoundDocumentParts.h"

#include "Windows1250.h"

#include <algorithm>
#include <cstring>

using namespace CompoundFileParts;

namespace
{

typedef CCompoundDocument CD;

// Returns false with `out` empty for a null path, and false for a code point above 0x10FFFF,
// keeping the units converted so far. With a 2-byte wchar_t every unit is copied unchanged,
// surrogates included. With a wider wchar_t, a code point from 0x10000 becomes a surrogate pair:
// for 0x1F600, 0xF600 >> 10 is 0x3D, giving 0xD83D, and 0xF600 & 0x3FF is 0x200, giving 0xDE00.
bool WideToUtf16(const wchar_t* wide, std::u16string& out)
{
    out.clear();
    if (!wide)
        return false;
    for (; *wide; ++wide)
    {
        const std::uint32_t c = static_cast<std::uint32_t>(*wide);
        if (sizeof(wchar_t) == 2 || c < 0x10000)
        {
            out.push_back(static_cast<char16_t>(c));
        }
        else if (c <= 0x10FFFF)
        {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        else
        {
            return false;
        }
    }
    return true;
}

// Reverses WideToUtf16. Only a high unit directly followed by a low unit is joined, and only when
// wchar_t is wider than 2 bytes: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
// lone surrogate is copied as one character.
std::wstring Utf16ToWide(const std::u16string& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const std::uint32_t c = text[i];
        if (sizeof(wchar_t) > 2 && c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
        {
            out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
            // Steps past the low unit already folded into the character just written.
            ++i;
        }
        else
        {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

// 8-bit names are Windows-1250; false for a character the code page lacks.
bool WideToCp1250(const std::u16string& wide, std::string& out)
{
    out.clear();
    for (char16_t unit : wide)
    {
        char byte;
        // On a failing unit `out` keeps the bytes converted before it.
        if (!Utf16ToCp1250(unit, byte))
            return false;
        out.push_back(byte);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Life of the container

CCompoundDocument::CCompoundDocument()
    : m_block(SECTOR_SIZE), m_current(nullptr), m_readOnly(false), m_fatHint(0), m_miniFatHint(0)
{
}

// Closing here releases the file and every table when the object goes away.
CCompoundDocument::~CCompoundDocument()
{
    Close();
}

// Returns every member to the state the constructor gives, so the next Create or Open starts from
// nothing. The block buffer is refilled with one sector of zeros. The result is the file's own
// close result.
bool CCompoundDocument::Close()
{
    // m_current points into the tree that m_root owns, so it is cleared before the tree is
    // destroyed.
    m_current = nullptr;
    m_readOnly = false;
    m_fatHint = 0;
    m_miniFatHint = 0;
    m_root.reset();
    m_entries.clear();
    m_fat.clear();
    m_miniFat.clear();
    m_fatSectors.clear();
    m_difSectors.clear();
    m_header = FileHeader();
    m_block.assign(SECTOR_SIZE, 0);
    return m_file.Close();
}

bool CCompoundDocument::IsOpen() const
{
    // Both are needed: LoadOpenedFile and StartNewFile close the file again when their tables
    // fail, so an open handle alone does not mean a usable document.
    return m_file.IsOpen() && m_root != nullptr;
}

bool CCompoundDocument::Create(const wchar_t* path)
{
    // An earlier document is closed even when creating the new file fails.
    Close();
    return m_file.Create(path) && StartNewFile();
}

bool CCompoundDocument::Open(const wchar_t* path, int mode)
{
    Close();
    // A mode with neither read nor write is refused before the file system is touched.
    if ((mode & (CBlockFile::modeRead | CBlockFile::modeWrite)) == 0)
        return false;
    // Changing a file needs its tables, so a file opened for writing is read as well.
    return m_file.Open(path, mode | CBlockFile::modeRead) && LoadOpenedFile(mode);
}

bool CCompoundDocument::Create(const char* path)
{
    Close();
    return m_file.Create(path) && StartNewFile();
}

bool CCompoundDocument::Open(const char* path, int mode)
{
    Close();
    if ((mode & (CBlockFile::modeRead | CBlockFile::modeWrite)) == 0)
        return false;
    return m_file.Open(path, mode | CBlockFile::modeRead) && LoadOpenedFile(mode);
}

bool CCompoundDocument::StartNewFile()
{
    m_header = FileHeader();
    // One FAT sector in memory: sector 0 is marked as the FAT itself and sector 1 as a one-sector
    // chain, so the file holds only the FAT and directory sectors. Every other link is free.
    m_fat.assign(kLinksPerSector, SECTOR_FREE);
    m_fat[0] = SECTOR_FAT;
    m_fat[1] = SECTOR_END_OF_CHAIN;
    m_fatSectors.assign(1, 0);
    m_difSectors.clear();
    std::unique_ptr<DirectoryEntry> root(new DirectoryEntry);
    SetEntryName(*root, u"Root Entry");
    root->type = 5;
    // The node keeps a raw pointer; moving the unique_ptr into m_entries keeps the same object
    // alive, so the pointer stays valid. m_entries owns the entry, index 0.
    m_root.reset(new EntryNode(nullptr, root.get(), 0));
    m_entries.push_back(std::move(root));
    m_current = m_root.get();
    // Any failed write closes the file so the object is never left half-built.
    if (!WriteHeader() || !WriteSectorTables() || WriteDirectory() != CD_DONE)
    {
        Close();
        return false;
    }
    return true;
}

bool CCompoundDocument::LoadOpenedFile(int mode)
{
    // Set before loading; Close clears it again if loading fails.
    if (!(mode & CBlockFile::modeWrite))
        m_readOnly = true;
    // The header is read first, then the sector tables, then the directory; the first failure
    // skips the rest and closes the file.
    if (!LoadHeader() || !LoadSectorTables() || LoadDirectory() != CD_DONE)
    {
        Close();
        return false;
    }
    return true;
}

int CCompoundDocument::CheckOpen() const
{
    return IsOpen() ? CD_DONE : CD_NOT_OPEN;
}

int CCompoundDocument::CheckWritable() const
{
    if (!IsOpen())
        return CD_NOT_OPEN;
    // A read-only document reports CD_FILE_ERROR, as the enum's comment says.
    return m_readOnly ? CD_FILE_ERROR : CD_DONE;
}

// ---------------------------------------------------------------------------------------
// Streams

int CCompoundDocument::WriteStreamAt(const std::u16string& path, const unsigned char* data, std::size_t length)
{
    EntryNode* node = FindEntry(path);
    // Only type 2 entries are streams; a storage or the root at the path gives CD_NO_STREAM.
    if (!node || node->entry->type != 2)
        return CD_NO_STREAM;
    // Keeps the length within the signed 32-bit size field of the entry.
    if (length > 0x7FFFFFFFu)
        return CD_TOO_LARGE;
    DirectoryEntry* entry = node->entry;
    const std::uint32_t oldSize = EntrySize(entry);
    // The kind follows the size: 4095 bytes lives in mini sectors, 4096 in regular ones.
    const SectorKind oldKind = oldSize >= MINI_STREAM_CUTOFF ? Regular : Mini;
    const SectorKind newKind = length >= MINI_STREAM_CUTOFF ? Regular : Mini;
    const std::uint32_t newLength = static_cast<std::uint32_t>(length);

    // Refused before anything changes when the file could not hold the result.
    std::uint64_t extra = 0;
    std::vector<std::int32_t> chain;
    if (newKind == Regular)
    {
        std::uint64_t have = 0;
        // When the old chain cannot be collected, `have` stays 0 and every needed sector counts as
        // new. The chain itself is used only for its length.
        if (oldKind == Regular && CollectChain(entry->startSector, Regular, chain) == CD_DONE)
            have = chain.size();
        const std::uint64_t needed = Blocks(newLength, SECTOR_SIZE);
        // Needing 10 sectors with 8 already held asks for 2 more; needing 6 with 8 held asks for
        // none.
        extra = needed > have ? needed - have : 0;
    }
    else if (newLength > 0)
    {
        std::uint64_t have = 0;
        if (CollectChain(m_entries[0]->startSector, Regular, chain) == CD_DONE)
            have = chain.size();
        const std::uint64_t needed =
            Blocks(static_cast<std::uint64_t>(EntrySize(m_entries[0].get())) +
                       static_cast<std::uint64_t>(Blocks(newLength, MINI_SECTOR_SIZE)) * MINI_SECTOR_SIZE,
                   SECTOR_SIZE) +
            2;
        extra = needed > have ? needed - have : 0;
    }
    // Refusing here leaves the file exactly as it was.
    if (!HasRoomFor(extra))
        return CD_TOO_LARGE;

    int result;
    if (oldKind != newKind && entry->startSector != SECTOR_END_OF_CHAIN)
    {
        // The old chain is written with no data in its old kind while the size still names that
        // kind. A start of SECTOR_END_OF_CHAIN means there is no chain to drop.
        if ((result = WriteChain(nullptr, 0, entry->startSector, oldKind)) != CD_DONE)
            return result;
    }
    // The size tells renumbering which kind of sector the start names.
    entry->size = static_cast<std::int32_t>(newLength);
    // `start` is taken by reference; the write may give the entry a new first sector.
    if ((result = WriteChain(data, newLength, entry->startSector, newKind)) != CD_DONE)
        return result;
    // The stream's result is whatever saving the tables and directory returns.
    return Save();
}

int CCompoundDocument::ReadStreamAt(const std::u16string& path, std::vector<unsigned char>& data)
{
    data.clear();
    // Checked before any lookup: "\" names the mini stream, not an entry.
    if (path == u"\\")
        return ReadMiniStream(data);
    EntryNode* node = FindEntry(path);
    if (!node || node->entry->type != 2)
        return CD_NO_STREAM;
    const std::uint32_t size = EntrySize(node->entry);
    const int result = ReadChain(node->entry->startSector, data, size >= MINI_STREAM_CUTOFF ? Regular : Mini);
    if (result != CD_DONE)
    {
        data.clear();
        return result;
    }
    // A chain shorter than the size is corrupt. A longer one is cut to the size, since the last
    // sector is usually only partly used: 100 bytes fill two 64-byte mini sectors, and 28 bytes
    // are dropped.
    if (data.size() < size)
    {
        data.clear();
        return CD_CORRUPT;
    }
    data.resize(size);
    return CD_DONE;
}

int CCompoundDocument::GetStreamSizeAt(const std::u16string& path, std::uint32_t& size)
{
    if (path == u"\\")
    {
        // For "\" the root entry's size is the mini stream's length, matching what ReadStream
        // returns.
        size = EntrySize(m_entries[0].get());
        return CD_DONE;
    }
    EntryNode* node = FindEntry(path);
    if (!node || node->entry->type != 2)
        return CD_NO_STREAM;
    size = EntrySize(node->entry);
    return CD_DONE;
}

// ---------------------------------------------------------------------------------------
// Public forms: wide and 8-bit paths. The document's state is checked before the path;
// an 8-bit path is widened with the run-time library's conversion and then takes the
// wide road.

namespace
{

int CheckedPath(int ready, const wchar_t* path, std::u16string& converted)
{
    // The document's state wins over the path: a read-only document reports CD_FILE_ERROR even for
    // a null path.
    if (ready != CD::CD_DONE)
        return ready;
    return WideToUtf16(path, converted) ? CD::CD_DONE : CD::CD_BAD_PATH;
}

template <typename Operation>
int OnWidePath(int ready, const char* path, Operation operation)
{
    if (ready != CD::CD_DONE)
        return ready;
    if (!path)
        return CD::CD_BAD_PATH;
    // 8-bit names are Windows-1250, whatever the run-time library's locale.
    const std::u16string units = Cp1250ToUtf16(path, std::strlen(path));
    // Each unit is copied into one wchar_t; Windows-1250 has no characters above 0xFFFF, so no
    // pairs arise.
    const std::wstring wide(units.begin(), units.end());
    // The wide form checks the state again and converts the path to UTF-16.
    return operation(wide.c_str());
}

template <typename Char>
int ReadIntoChars(CCompoundDocument& document, const Char* path, std::vector<char>& data)
{
    // `data` ends empty on failure, because the read clears `bytes` first.
    std::vector<unsigned char> bytes;
    const int result = document.ReadStream(path, bytes);
    data.assign(bytes.begin(), bytes.end());
    return result;
}

template <typename Char>
int ReadIntoBuffer(CCompoundDocument& document, const Char* path, void* buffer, std::size_t capacity)
{
    // The whole stream is read into a temporary first, so the caller's buffer is touched only when
    // it can hold everything. The caller learns no length; GetStreamSize gives it.
    std::vector<unsigned char> bytes;
    const int result = document.ReadStream(path, bytes);
    if (result != CD::CD_DONE)
        return result;
    // A null buffer is accepted only for an empty stream; a larger capacity than needed is fine.
    if (bytes.size() > capacity || (!buffer && !bytes.empty()))
        return CD::CD_BUFFER_TOO_SMALL;
    // Skipped for an empty stream, whose data() may be null.
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    return CD::CD_DONE;
}

} // namespace

int CCompoundDocument::ChangeStorage(const wchar_t* path)
{
    std::u16string converted;
    const int ready = CheckedPath(CheckOpen(), path, converted);
    return ready != CD_DONE ? ready : ChangeStorageTo(converted);
}

int CCompoundDocument::ChangeStorage(const char* path)
{
    return OnWidePath(CheckOpen(), path, [this](const wchar_t* wide) { return ChangeStorage(wide); });
}

int CCompoundDocument::MakeStorage(const wchar_t* path)
{
    std::u16string converted;
    const int ready = CheckedPath(CheckWritable(), path, converted);
    if (ready != CD_DONE)
        return ready;
    // Type 1 is a storage. Save runs even when the entry could not be made; the entry's error is
    // reported before the save result.
    const int result = MakeEntry(converted, 1);
    const int saved = Save();
    return result != CD_DONE ? result : saved;
}

int CCompoundDocument::MakeStorage(const char* path)
{
    return OnWidePath(CheckWritable(), path, [this](const wchar_t* wide) { return MakeStorage(wide); });
}

int CCompoundDocument::MakeStream(const wchar_t* path)
{
    std::u16string converted;
    const int ready = CheckedPath(CheckWritable(), path, converted);
    if (ready != CD_DONE)
        return ready;
    // Type 2 is a stream, made empty; the same result order as MakeStorage holds.
    const int result = MakeEntry(converted, 2);
    const int saved = Save();
    return result != CD_DONE ? result : saved;
}

int CCompoundDocument::MakeStream(const char* path)
{
    return OnWidePath(CheckWritable(), path, [this](const wchar_t* wide) { return MakeStream(wide); });
}

int CCompoundDocument::RemoveStorage(const wchar_t* path)
{
    std::u16string converted;
    const int ready = CheckedPath(CheckWritable(), path, converted);
    return ready != CD_DONE ? ready : RemoveStorageAt(converted);
}

int CCompoundDocument::RemoveStorage(const char* path)
{
    return OnWidePath(CheckWritable(), path, [this](const wchar_t* wide) { return RemoveStorage(wide); });
}

int CCompoundDocument::RemoveStorageTree(const wchar_t* path)
{
    std::u16string converted;
    const int ready = CheckedPath(CheckWritable(), path, converted);
    return ready != CD_DONE ? ready : RemoveStorageTreeAt(converted);
}

int CCompoundDocument::RemoveStorageTree(const char* path)
{
    return OnWidePath(CheckWritable(), path, [this](const wchar_t* wide) { return RemoveStorageTree(wide); });
}

int CCompoundDocument::RemoveStream(const wchar_t* path)
{
    std::u16string converted;
    const int ready = CheckedPath(CheckWritable(), path, converted);
    return ready != CD_DONE ? ready : RemoveStreamAt(converted);
}

int CCompoundDocument::RemoveStream(const char* path)
{
    return OnWidePath(CheckWritable(), path, [this](const wchar_t* wide) { return RemoveStream(wide); });
}

int CCompoundDocument::ListStorage(std::vector<std::wstring>& names, const wchar_t* path)
{
    // Cleared first, so a failure leaves no names.
    names.clear();
    if (!IsOpen())
        return CD_NOT_OPEN;
    // Listing another storage moves the current storage, so the old one is put back after the
    // names are taken.
    EntryNode* saved = m_current;
    if (path)
    {
        std::u16string converted;
        if (!WideToUtf16(path, converted))
            return CD_BAD_PATH;
        const int result = ChangeStorageTo(converted);
        if (result != CD_DONE)
            return result;
    }
    for (auto& child : m_current->children)
        names.push_back(Utf16ToWide(child->entry->Name()));
    m_current = saved;
    return CD_DONE;
}

int CCompoundDocument::GetCurrentPath(std::wstring& path)
{
    path.clear();
    if (!IsOpen())
        return CD_NOT_OPEN;
    path = Utf16ToWide(CurrentPath());
    return CD_DONE;
}

int CCompoundDocument::GetCurrentPath(std::string& path)
{
    path.clear();
    if (!IsOpen())
        return CD_NOT_OPEN;
    // Fails when a name holds a character Windows-1250 lacks.
    return WideToCp1250(CurrentPath(), path) ? CD_DONE : CD_BAD_PATH;
}

int CCompoundDocument::WriteStream(const wchar_t* path, const void* data, std::size_t length)
{
    std::u16string converted;
    const int ready = CheckedPath(CheckWritable(), path, converted);
    if (ready != CD_DONE)
        return ready;
    // A null pointer is allowed only with zero length, which writes an empty stream.
    if (!data && length)
        return CD_BAD_PATH;
    return WriteStreamAt(converted, static_cast<const unsigned char*>(data), length);
}

int CCompoundDocument::WriteStream(const char* path, const void* data, std::size_t length)
{
    // The lambda runs inside OnWidePath, so capturing by reference is enough.
    return OnWidePath(CheckWritable(), path, [&](const wchar_t* wide) { return WriteStream(wide, data, length); });
}

int CCompoundDocument::WriteStream(const wchar_t* path, const std::vector<unsigned char>& data)
{
    // An empty vector may give a null data(), which the zero length lets through.
    return WriteStream(path, data.data(), data.size());
}
int CCompoundDocument::WriteStream(const char* path, const std::vector<unsigned char>& data)
{
    return WriteStream(path, data.data(), data.size());
}
int CCompoundDocument::WriteStream(const wchar_t* path, const std::vector<char>& data)
{
    return WriteStream(path, data.data(), data.size());
}
int CCompoundDocument::WriteStream(const char* path, const std::vector<char>& data)
{
    return WriteStream(path, data.data(), data.size());
}

int CCompoundDocument::ReadStream(const wchar_t* path, std::vector<unsigned char>& data)
{
    // Cleared before any check, so every failure leaves `data` empty.
    data.clear();
    std::u16string converted;
    const int ready = CheckedPath(CheckOpen(), path, converted);
    return ready != CD_DONE ? ready : ReadStreamAt(converted, data);
}

int CCompoundDocument::ReadStream(const char* path, std::vector<unsigned char>& data)
{
    data.clear();
    return OnWidePath(CheckOpen(), path, [&](const wchar_t* wide) { return ReadStream(wide, data); });
}

int CCompoundDocument::ReadStream(const wchar_t* path, std::vector<char>& data)
{
    return ReadIntoChars(*this, path, data);
}
int CCompoundDocument::ReadStream(const char* path, std::vector<char>& data)
{
    return ReadIntoChars(*this, path, data);
}
int CCompoundDocument::ReadStream(const wchar_t* path, void* buffer, std::size_t capacity)
{
    return ReadIntoBuffer(*this, path, buffer, capacity);
}
int CCompoundDocument::ReadStream(const char* path, void* buffer, std::size_t capacity)
{
    return ReadIntoBuffer(*this, path, buffer, capacity);
}

int CCompoundDocument::GetStreamSize(const wchar_t* path, std::uint32_t& size)
{
    // Zeroed first, so a failure reports size 0.
    size = 0;
    std::u16string converted;
    const int ready = CheckedPath(CheckOpen(), path, converted);
    return ready != CD_DONE ? ready : GetStreamSizeAt(converted, size);
}

int CCompoundDocument::GetStreamSize(const char* path, std::uint32_t& size)
{
    size = 0;
    return OnWidePath(CheckOpen(), path, [&](const wchar_t* wide) { return GetStreamSize(wide, size); });
}
