#include "CompoundDocument.h"

#include "LittleEndian.h"
#include "Windows1250.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const unsigned char kSignature[8] = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
const std::uint32_t kEntriesPerSector = 4;
const std::uint32_t kEntrySize = 128;
const std::uint32_t kLinksPerSector = 128;
const std::int32_t kNoEntry = -1;

typedef CCompoundDocument CD;

bool WideToUtf16(const wchar_t* wide, std::u16string& out)
{
    out.clear();
    if (!wide)
        return false;
    for (; *wide; ++wide) {
        const std::uint32_t c = static_cast<std::uint32_t>(*wide);
        if (sizeof(wchar_t) == 2 || c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else if (c <= 0x10FFFF) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            return false;
        }
    }
    return true;
}

std::wstring Utf16ToWide(const std::u16string& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t c = text[i];
        if (sizeof(wchar_t) > 2 && c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()
            && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

// 8-bit names are Windows-1250; false for a character the code page lacks.
bool WideToCp1250(const std::u16string& wide, std::string& out)
{
    out.clear();
    for (char16_t unit : wide) {
        char byte;
        if (!Utf16ToCp1250(unit, byte))
            return false;
        out.push_back(byte);
    }
    return true;
}

std::uint32_t Blocks(std::uint64_t bytes, std::uint32_t size)
{
    return static_cast<std::uint32_t>((bytes + size - 1) / size);
}

// Number of entries at the end of a table that are free.
std::size_t TrailingFree(const std::vector<std::int32_t>& table)
{
    std::size_t count = 0;
    for (std::size_t i = table.size(); i > 0 && table[i - 1] == CD::SECTOR_FREE; --i)
        ++count;
    return count;
}

std::int32_t CountBelow(const std::vector<std::int32_t>& sorted, std::int32_t value)
{
    return static_cast<std::int32_t>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
}

// Takes the removed entries out of a table and lowers every number above them, so that the
// chains that ran through a removed sector now skip it.
void RenumberTable(std::vector<std::int32_t>& table, const std::vector<std::int32_t>& sorted)
{
    const std::int32_t size = static_cast<std::int32_t>(table.size());
    std::vector<bool> removed(table.size(), false);
    for (std::int32_t s : sorted)
        if (s >= 0 && s < size)
            removed[static_cast<std::size_t>(s)] = true;
    for (std::int32_t i = 0; i < size; ++i) {
        if (removed[static_cast<std::size_t>(i)])
            continue;
        std::int32_t value = table[static_cast<std::size_t>(i)];
        std::size_t steps = 0;
        while (value >= 0 && value < size && removed[static_cast<std::size_t>(value)] && steps++ <= sorted.size())
            value = table[static_cast<std::size_t>(value)];
        if (value >= 0 && value < size && removed[static_cast<std::size_t>(value)])
            value = CD::SECTOR_END_OF_CHAIN;
        table[static_cast<std::size_t>(i)] = value;
    }
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        if (*it >= 0 && *it < size) {
            table.erase(table.begin() + *it);
            table.push_back(CD::SECTOR_FREE);
        }
    }
    for (std::int32_t& value : table)
        if (value >= 0)
            value -= CountBelow(sorted, value);
}

// The format's order of siblings: a shorter name first, names of one length by their
// upper-cased units.
bool NameBefore(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return CompareUpperCase(a, b) < 0;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Header and directory entry images

CCompoundDocument::FileHeader::FileHeader()
    : minorVersion(0x003B), majorVersion(3), byteOrder(0xFFFE), sectorShift(9),
      miniSectorShift(6), directorySectorCount(0), fatSectorCount(1), firstDirectorySector(1),
      transactionSignature(0), miniStreamCutoff(MINI_STREAM_CUTOFF),
      firstMiniFatSector(SECTOR_END_OF_CHAIN), miniFatSectorCount(0),
      firstDifSector(SECTOR_END_OF_CHAIN), difSectorCount(0), sectorSize(0), miniSectorSize(0)
{
    std::memcpy(signature, kSignature, sizeof(signature));
    std::memset(classId, 0, sizeof(classId));
    std::memset(reserved, 0, sizeof(reserved));
    difSlots[0] = 0;
    for (int i = 1; i < DIF_SLOTS; ++i)
        difSlots[i] = SECTOR_FREE;
    ComputeSectorSizes();
}

void CCompoundDocument::FileHeader::ComputeSectorSizes()
{
    const unsigned shift = sectorShift < 31 ? sectorShift : 31;
    const unsigned miniShift = (miniSectorShift & 0xFFFF) < 31 ? (miniSectorShift & 0xFFFF) : 31;
    sectorSize = 1u << shift;
    miniSectorSize = 1u << miniShift;
}

void CCompoundDocument::FileHeader::Write(unsigned char* image) const
{
    WriteLittleEndianBytes(image, signature, 0, 8);
    WriteLittleEndianBytes(image, classId, 8, 16);
    WriteLittleEndian(image, minorVersion, 24);
    WriteLittleEndian(image, majorVersion, 26);
    WriteLittleEndian(image, byteOrder, 28);
    WriteLittleEndian(image, sectorShift, 30);
    WriteLittleEndian(image, miniSectorShift, 32);
    WriteLittleEndianBytes(image, reserved, 36, 4);
    WriteLittleEndian(image, directorySectorCount, 40);
    WriteLittleEndian(image, fatSectorCount, 44);
    WriteLittleEndian(image, firstDirectorySector, 48);
    WriteLittleEndian(image, transactionSignature, 52);
    WriteLittleEndian(image, miniStreamCutoff, 56);
    WriteLittleEndian(image, firstMiniFatSector, 60);
    WriteLittleEndian(image, miniFatSectorCount, 64);
    WriteLittleEndian(image, firstDifSector, 68);
    WriteLittleEndian(image, difSectorCount, 72);
    for (int i = 0; i < DIF_SLOTS; ++i)
        WriteLittleEndian(image, difSlots[i], 76 + 4 * static_cast<std::size_t>(i));
}

void CCompoundDocument::FileHeader::Read(const unsigned char* image)
{
    ReadLittleEndianBytes(image, 0, signature, 8);
    ReadLittleEndianBytes(image, 8, classId, 16);
    minorVersion = ReadLittleEndian<std::uint16_t>(image, 24);
    majorVersion = ReadLittleEndian<std::uint16_t>(image, 26);
    byteOrder = ReadLittleEndian<std::uint16_t>(image, 28);
    sectorShift = ReadLittleEndian<std::uint16_t>(image, 30);
    miniSectorShift = ReadLittleEndian<std::uint32_t>(image, 32);
    ReadLittleEndianBytes(image, 36, reserved, 4);
    directorySectorCount = ReadLittleEndian<std::uint32_t>(image, 40);
    fatSectorCount = ReadLittleEndian<std::uint32_t>(image, 44);
    firstDirectorySector = ReadLittleEndian<std::int32_t>(image, 48);
    transactionSignature = ReadLittleEndian<std::uint32_t>(image, 52);
    miniStreamCutoff = ReadLittleEndian<std::uint32_t>(image, 56);
    firstMiniFatSector = ReadLittleEndian<std::int32_t>(image, 60);
    miniFatSectorCount = ReadLittleEndian<std::uint32_t>(image, 64);
    firstDifSector = ReadLittleEndian<std::int32_t>(image, 68);
    difSectorCount = ReadLittleEndian<std::uint32_t>(image, 72);
    for (int i = 0; i < DIF_SLOTS; ++i)
        difSlots[i] = ReadLittleEndian<std::int32_t>(image, 76 + 4 * static_cast<std::size_t>(i));
    ComputeSectorSizes();
}

CCompoundDocument::DirectoryEntry::DirectoryEntry()
    : nameLength(0), type(0), colour(1), leftSibling(kNoEntry), rightSibling(kNoEntry),
      child(kNoEntry), stateBits(0), startSector(SECTOR_END_OF_CHAIN), size(0)
{
    std::memset(name, 0, sizeof(name));
    std::memset(classId, 0, sizeof(classId));
    creationTime[0] = creationTime[1] = 0;
    modificationTime[0] = modificationTime[1] = 0;
}

void CCompoundDocument::DirectoryEntry::Write(unsigned char* image) const
{
    WriteLittleEndianArray(image, name, 0, 32);
    WriteLittleEndian(image, nameLength, 64);
    WriteLittleEndian(image, type, 66);
    WriteLittleEndian(image, colour, 67);
    WriteLittleEndian(image, leftSibling, 68);
    WriteLittleEndian(image, rightSibling, 72);
    WriteLittleEndian(image, child, 76);
    WriteLittleEndianBytes(image, classId, 80, 16);
    WriteLittleEndian(image, stateBits, 96);
    WriteLittleEndian(image, creationTime[0], 100);
    WriteLittleEndian(image, creationTime[1], 104);
    WriteLittleEndian(image, modificationTime[0], 108);
    WriteLittleEndian(image, modificationTime[1], 112);
    WriteLittleEndian(image, startSector, 116);
    WriteLittleEndian(image, size, 120);
    WriteLittleEndian(image, std::uint32_t(0), 124);
}

void CCompoundDocument::DirectoryEntry::Read(const unsigned char* image)
{
    ReadLittleEndianArray(image, 0, name, 32);
    nameLength = ReadLittleEndian<std::uint16_t>(image, 64);
    type = ReadLittleEndian<std::uint8_t>(image, 66);
    colour = ReadLittleEndian<std::uint8_t>(image, 67);
    leftSibling = ReadLittleEndian<std::int32_t>(image, 68);
    rightSibling = ReadLittleEndian<std::int32_t>(image, 72);
    child = ReadLittleEndian<std::int32_t>(image, 76);
    ReadLittleEndianBytes(image, 80, classId, 16);
    stateBits = ReadLittleEndian<std::uint32_t>(image, 96);
    creationTime[0] = ReadLittleEndian<std::uint32_t>(image, 100);
    creationTime[1] = ReadLittleEndian<std::uint32_t>(image, 104);
    modificationTime[0] = ReadLittleEndian<std::uint32_t>(image, 108);
    modificationTime[1] = ReadLittleEndian<std::uint32_t>(image, 112);
    startSector = ReadLittleEndian<std::int32_t>(image, 116);
    size = ReadLittleEndian<std::int32_t>(image, 120);
}

std::u16string CCompoundDocument::DirectoryEntry::Name() const
{
    std::size_t length = 0;
    while (length < 32 && name[length] != 0)
        ++length;
    return std::u16string(name, name + length);
}

namespace {

void SetEntryName(CCompoundDocument::DirectoryEntry& entry, const std::u16string& name)
{
    std::memset(entry.name, 0, sizeof(entry.name));
    std::copy(name.begin(), name.end(), entry.name);
    entry.nameLength = static_cast<std::uint16_t>(2 * name.size() + 2);
}

std::uint32_t EntrySize(const CCompoundDocument::DirectoryEntry* entry)
{
    return static_cast<std::uint32_t>(entry->size);
}

} // namespace

CCompoundDocument::EntryNode::EntryNode(EntryNode* parentNode, DirectoryEntry* nodeEntry, int nodeIndex)
    : parent(parentNode), entry(nodeEntry), index(nodeIndex)
{
}

// Deep trees are taken apart without recursion.
CCompoundDocument::EntryNode::~EntryNode()
{
    std::vector<std::unique_ptr<EntryNode>> pending;
    pending.swap(children);
    while (!pending.empty()) {
        std::unique_ptr<EntryNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}

CCompoundDocument::EntryNode* CCompoundDocument::EntryNode::FindByIndex(int wanted)
{
    std::vector<EntryNode*> stack(1, this);
    while (!stack.empty()) {
        EntryNode* node = stack.back();
        stack.pop_back();
        if (node->index == wanted)
            return node;
        for (auto& child : node->children)
            stack.push_back(child.get());
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Life of the container

CCompoundDocument::CCompoundDocument()
    : m_block(SECTOR_SIZE), m_current(nullptr), m_readOnly(false), m_fatHint(0), m_miniFatHint(0)
{
}

CCompoundDocument::~CCompoundDocument()
{
    Close();
}

bool CCompoundDocument::Close()
{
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
    return m_file.IsOpen() && m_root != nullptr;
}

bool CCompoundDocument::Create(const wchar_t* path)
{
    Close();
    return m_file.Create(path) && StartNewFile();
}

bool CCompoundDocument::Open(const wchar_t* path, int mode)
{
    Close();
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
    m_fat.assign(kLinksPerSector, SECTOR_FREE);
    m_fat[0] = SECTOR_FAT;
    m_fat[1] = SECTOR_END_OF_CHAIN;
    m_fatSectors.assign(1, 0);
    m_difSectors.clear();
    std::unique_ptr<DirectoryEntry> root(new DirectoryEntry);
    SetEntryName(*root, u"Root Entry");
    root->type = 5;
    m_root.reset(new EntryNode(nullptr, root.get(), 0));
    m_entries.push_back(std::move(root));
    m_current = m_root.get();
    if (!WriteHeader() || !WriteSectorTables() || WriteDirectory() != CD_DONE) {
        Close();
        return false;
    }
    return true;
}

bool CCompoundDocument::LoadOpenedFile(int mode)
{
    if (!(mode & CBlockFile::modeWrite))
        m_readOnly = true;
    if (!LoadHeader() || !LoadSectorTables() || LoadDirectory() != CD_DONE) {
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
    return m_readOnly ? CD_FILE_ERROR : CD_DONE;
}

// ---------------------------------------------------------------------------------------
// Header and sector tables

bool CCompoundDocument::LoadHeader()
{
    m_file.SetBlockSize(SECTOR_SIZE);
    if (m_file.GetBlockCount() < 2 || !m_file.ReadBlock(0, m_block.data()))
        return false;
    m_header.Read(m_block.data());
    if (std::memcmp(m_header.signature, kSignature, 8) != 0)
        return false;
    // Only version 3 is taken: 512-byte sectors, 64-byte mini sectors.
    if (m_header.majorVersion != 3 || m_header.byteOrder != 0xFFFE || m_header.sectorShift != 9
        || (m_header.miniSectorShift & 0xFFFF) != 6 || m_header.miniStreamCutoff != MINI_STREAM_CUTOFF)
        return false;
    const std::uint32_t sectors = m_file.GetBlockCount() - 1;
    const std::uint32_t fatCount = m_header.fatSectorCount;
    if (fatCount == 0 || fatCount > sectors || m_header.difSectorCount > sectors
        || DifSectorsFor(fatCount) > m_header.difSectorCount)
        return false;
    // The FAT sectors: the header's slots, then the DIF sectors' lists along their chain.
    std::vector<bool> taken(sectors, false);
    auto take = [&](std::int32_t sector) {
        if (sector < 0 || static_cast<std::uint32_t>(sector) >= sectors || taken[static_cast<std::size_t>(sector)])
            return false;
        taken[static_cast<std::size_t>(sector)] = true;
        return true;
    };
    m_fatSectors.clear();
    m_difSectors.clear();
    for (std::uint32_t i = 0; i < fatCount && i < static_cast<std::uint32_t>(DIF_SLOTS); ++i) {
        if (!take(m_header.difSlots[i]))
            return false;
        m_fatSectors.push_back(m_header.difSlots[i]);
    }
    std::int32_t dif = m_header.firstDifSector;
    for (std::uint32_t r = 0; r < m_header.difSectorCount; ++r) {
        if (!take(dif) || !m_file.ReadBlock(static_cast<std::uint32_t>(dif) + 1, m_block.data()))
            return false;
        m_difSectors.push_back(dif);
        for (std::uint32_t k = 0; k < FAT_SECTORS_PER_DIF && m_fatSectors.size() < fatCount; ++k) {
            const std::int32_t sector = ReadLittleEndian<std::int32_t>(m_block.data(), 4 * k);
            if (!take(sector))
                return false;
            m_fatSectors.push_back(sector);
        }
        dif = ReadLittleEndian<std::int32_t>(m_block.data(), 4 * FAT_SECTORS_PER_DIF);
    }
    if (m_fatSectors.size() != fatCount)
        return false;
    for (int i = static_cast<int>(std::min<std::uint32_t>(fatCount, DIF_SLOTS)); i < DIF_SLOTS; ++i)
        m_header.difSlots[i] = SECTOR_FREE;
    if (m_header.firstDirectorySector < 0 || static_cast<std::uint32_t>(m_header.firstDirectorySector) >= sectors)
        return false;
    if (m_header.miniFatSectorCount == 0) {
        m_header.firstMiniFatSector = SECTOR_END_OF_CHAIN;
    } else if (m_header.firstMiniFatSector < 0 || static_cast<std::uint32_t>(m_header.firstMiniFatSector) >= sectors
               || m_header.miniFatSectorCount > sectors) {
        return false;
    }
    m_header.ComputeSectorSizes();
    m_block.assign(m_header.sectorSize, 0);
    return true;
}

bool CCompoundDocument::LoadSectorTables()
{
    m_fat.clear();
    m_fat.reserve(m_fatSectors.size() * kLinksPerSector);
    for (std::int32_t sector : m_fatSectors) {
        if (!m_file.ReadBlock(static_cast<std::uint32_t>(sector) + 1, m_block.data()))
            return false;
        for (std::uint32_t k = 0; k < kLinksPerSector; ++k)
            m_fat.push_back(ReadLittleEndian<std::int32_t>(m_block.data(), 4 * k));
    }
    const std::int32_t size = static_cast<std::int32_t>(m_fat.size());
    for (std::int32_t value : m_fat)
        if (value < SECTOR_DIF || value >= size)
            return false;
    // A FAT or DIF sector that the table does not mark would be handed out as a data sector.
    auto mark = [&](std::int32_t sector, std::int32_t kind) {
        if (sector >= size || (m_fat[static_cast<std::size_t>(sector)] != kind
                               && m_fat[static_cast<std::size_t>(sector)] != SECTOR_FREE))
            return false;
        m_fat[static_cast<std::size_t>(sector)] = kind;
        return true;
    };
    for (std::int32_t sector : m_fatSectors)
        if (!mark(sector, SECTOR_FAT))
            return false;
    for (std::int32_t sector : m_difSectors)
        if (!mark(sector, SECTOR_DIF))
            return false;
    m_miniFat.clear();
    if (m_header.miniFatSectorCount > 0) {
        std::vector<std::int32_t> chain;
        if (CollectChain(m_header.firstMiniFatSector, Regular, chain) != CD_DONE
            || chain.size() != m_header.miniFatSectorCount)
            return false;
        for (std::int32_t sector : chain) {
            if (!m_file.ReadBlock(static_cast<std::uint32_t>(sector) + 1, m_block.data()))
                return false;
            for (std::uint32_t k = 0; k < kLinksPerSector; ++k)
                m_miniFat.push_back(ReadLittleEndian<std::int32_t>(m_block.data(), 4 * k));
        }
        const std::int32_t miniSize = static_cast<std::int32_t>(m_miniFat.size());
        for (std::int32_t value : m_miniFat)
            if (value < SECTOR_END_OF_CHAIN || value >= miniSize)
                return false;
    }
    return true;
}

void CCompoundDocument::SyncHeaderSlots()
{
    m_header.fatSectorCount = static_cast<std::uint32_t>(m_fatSectors.size());
    for (int i = 0; i < DIF_SLOTS; ++i)
        m_header.difSlots[i] = static_cast<std::size_t>(i) < m_fatSectors.size() ? m_fatSectors[static_cast<std::size_t>(i)] : SECTOR_FREE;
    m_header.difSectorCount = static_cast<std::uint32_t>(m_difSectors.size());
    m_header.firstDifSector = m_difSectors.empty() ? SECTOR_END_OF_CHAIN : m_difSectors.front();
}

std::uint32_t CCompoundDocument::DifSectorsFor(std::uint64_t fatSectors) const
{
    if (fatSectors <= static_cast<std::uint64_t>(DIF_SLOTS))
        return 0;
    return static_cast<std::uint32_t>((fatSectors - DIF_SLOTS + FAT_SECTORS_PER_DIF - 1) / FAT_SECTORS_PER_DIF);
}

bool CCompoundDocument::WriteHeader()
{
    SyncHeaderSlots();
    std::vector<unsigned char> image(SECTOR_SIZE, 0);
    m_header.Write(image.data());
    return m_file.WriteBlock(0, image.data());
}

bool CCompoundDocument::WriteSectorTables()
{
    std::vector<unsigned char> image(SECTOR_SIZE, 0);
    for (std::size_t i = 0; i < m_fatSectors.size(); ++i) {
        for (std::uint32_t k = 0; k < kLinksPerSector; ++k)
            WriteLittleEndian(image.data(), m_fat[kLinksPerSector * i + k], 4 * k);
        if (!m_file.WriteBlock(static_cast<std::uint32_t>(m_fatSectors[i]) + 1, image.data()))
            return false;
    }
    for (std::size_t j = 0; j < m_difSectors.size(); ++j) {
        for (std::uint32_t k = 0; k < FAT_SECTORS_PER_DIF; ++k) {
            const std::size_t i = DIF_SLOTS + FAT_SECTORS_PER_DIF * j + k;
            WriteLittleEndian(image.data(), i < m_fatSectors.size() ? m_fatSectors[i] : SECTOR_FREE, 4 * k);
        }
        const std::int32_t next = j + 1 < m_difSectors.size() ? m_difSectors[j + 1] : SECTOR_END_OF_CHAIN;
        WriteLittleEndian(image.data(), next, 4 * FAT_SECTORS_PER_DIF);
        if (!m_file.WriteBlock(static_cast<std::uint32_t>(m_difSectors[j]) + 1, image.data()))
            return false;
    }
    if (m_header.miniFatSectorCount > 0) {
        std::vector<std::int32_t> chain;
        if (CollectChain(m_header.firstMiniFatSector, Regular, chain) != CD_DONE
            || chain.size() != m_header.miniFatSectorCount)
            return false;
        for (std::size_t j = 0; j < chain.size(); ++j) {
            for (std::uint32_t k = 0; k < kLinksPerSector; ++k)
                WriteLittleEndian(image.data(), m_miniFat[kLinksPerSector * j + k], 4 * k);
            if (!m_file.WriteBlock(static_cast<std::uint32_t>(chain[j]) + 1, image.data()))
                return false;
        }
    }
    return true;
}

int CCompoundDocument::Save()
{
    const int result = WriteDirectory();
    if (result != CD_DONE)
        return result;
    if (!WriteSectorTables() || !WriteHeader())
        return CD_FILE_ERROR;
    return CD_DONE;
}

std::uint32_t CCompoundDocument::UsedSectorCount() const
{
    return static_cast<std::uint32_t>(m_fat.size() - TrailingFree(m_fat));
}

// Whether the file can take extraSectors more sectors with the FAT and DIF sectors they need.
bool CCompoundDocument::HasRoomFor(std::uint64_t extraSectors) const
{
    const std::uint64_t used = UsedSectorCount() + extraSectors;
    std::uint64_t fatSectors = m_fatSectors.size();
    std::uint64_t difSectors = m_difSectors.size();
    for (int round = 0; round < 16; ++round) {
        const std::uint64_t added = (fatSectors - m_fatSectors.size()) + (difSectors - m_difSectors.size());
        const std::uint64_t needed = std::max<std::uint64_t>(1, (used + added + kLinksPerSector - 1) / kLinksPerSector);
        const std::uint64_t neededDif = std::max<std::uint64_t>(difSectors, DifSectorsFor(needed));
        if (needed <= fatSectors && neededDif <= difSectors)
            break;
        fatSectors = std::max(fatSectors, needed);
        difSectors = neededDif;
    }
    return used + (fatSectors - m_fatSectors.size()) + (difSectors - m_difSectors.size()) <= MAX_SECTORS;
}

int CCompoundDocument::AllocateSector(SectorKind kind, std::int32_t& sector)
{
    // Entries below the hint are known to be in use, so a long write does not scan the
    // whole table for every sector it takes.
    std::vector<std::int32_t>& table = Table(kind);
    std::size_t& hint = kind == Regular ? m_fatHint : m_miniFatHint;
    auto free = std::find(table.begin() + static_cast<std::ptrdiff_t>(std::min(hint, table.size())), table.end(), SECTOR_FREE);
    if (free == table.end()) {
        const int result = GrowSectorTable(kind);
        if (result != CD_DONE)
            return result;
        free = std::find(table.begin() + static_cast<std::ptrdiff_t>(std::min(hint, table.size())), table.end(), SECTOR_FREE);
        if (free == table.end())
            return CD_CORRUPT;
    }
    *free = SECTOR_END_OF_CHAIN;
    sector = static_cast<std::int32_t>(free - table.begin());
    hint = static_cast<std::size_t>(sector) + 1;
    return CD_DONE;
}

int CCompoundDocument::GrowSectorTable(SectorKind kind)
{
    std::vector<unsigned char> unused(SECTOR_SIZE, 0xFF);
    if (kind == Regular) {
        // Past the header's 109 slots the FAT sectors are listed in DIF sectors; a new
        // DIF sector goes at the end of the file just before the FAT sector it names.
        const bool newDif = DifSectorsFor(m_fatSectors.size() + 1) > m_difSectors.size();
        const std::int32_t sector = static_cast<std::int32_t>(m_fat.size());
        if (m_fat.size() + (newDif ? 2 : 1) > MAX_SECTORS)
            return CD_TOO_LARGE;
        if (newDif) {
            if (!m_file.WriteBlock(static_cast<std::uint32_t>(sector) + 1, unused.data()))
                return CD_FILE_ERROR;
            m_difSectors.push_back(sector);
            m_fat.push_back(SECTOR_DIF);
        }
        const std::int32_t fatSector = static_cast<std::int32_t>(m_fat.size());
        if (!m_file.WriteBlock(static_cast<std::uint32_t>(fatSector) + 1, unused.data()))
            return CD_FILE_ERROR;
        m_fatSectors.push_back(fatSector);
        m_header.fatSectorCount = static_cast<std::uint32_t>(m_fatSectors.size());
        m_fat.push_back(SECTOR_FAT);
        m_fat.insert(m_fat.end(), kLinksPerSector - (newDif ? 2 : 1), SECTOR_FREE);
        return CD_DONE;
    }
    // Further mini FAT sectors are taken at the end of the file and chained in the FAT.
    std::vector<std::int32_t> chain;
    if (m_header.miniFatSectorCount > 0) {
        const int result = CollectChain(m_header.firstMiniFatSector, Regular, chain);
        if (result != CD_DONE)
            return result;
    }
    std::int32_t sector = 0;
    int result = AllocateSector(Regular, sector);
    if (result != CD_DONE)
        return result;
    if (!m_file.WriteBlock(static_cast<std::uint32_t>(sector) + 1, unused.data()))
        return CD_FILE_ERROR;
    if (chain.empty())
        m_header.firstMiniFatSector = sector;
    else
        SetSectorLink(chain.back(), sector, Regular);
    ++m_header.miniFatSectorCount;
    m_miniFat.insert(m_miniFat.end(), kLinksPerSector, SECTOR_FREE);
    return CD_DONE;
}

void CCompoundDocument::SetSectorLink(std::int32_t entry, std::int32_t value, SectorKind kind)
{
    std::vector<std::int32_t>& table = Table(kind);
    if (entry >= 0 && static_cast<std::size_t>(entry) < table.size())
        table[static_cast<std::size_t>(entry)] = value;
}

// Follows a chain; a link out of the table or a chain longer than the table (a loop) is
// refused.
int CCompoundDocument::CollectChain(std::int32_t start, SectorKind kind, std::vector<std::int32_t>& chain) const
{
    chain.clear();
    const std::vector<std::int32_t>& table = Table(kind);
    std::int32_t sector = start;
    while (sector != SECTOR_END_OF_CHAIN) {
        if (sector < 0 || static_cast<std::size_t>(sector) >= table.size() || chain.size() >= table.size())
            return CD_CORRUPT;
        chain.push_back(sector);
        sector = table[static_cast<std::size_t>(sector)];
    }
    return CD_DONE;
}

void CCompoundDocument::AdjustForRemovedSectors(const std::vector<std::int32_t>& sorted)
{
    auto lower = [&sorted](std::int32_t& value) {
        if (value >= 0)
            value -= CountBelow(sorted, value);
    };
    for (std::int32_t& sector : m_fatSectors)
        lower(sector);
    for (std::int32_t& sector : m_difSectors)
        lower(sector);
    if (m_header.miniFatSectorCount > 0)
        lower(m_header.firstMiniFatSector);
    lower(m_header.firstDirectorySector);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        DirectoryEntry* entry = m_entries[i].get();
        if (i == 0 || (entry->type == 2 && EntrySize(entry) >= MINI_STREAM_CUTOFF))
            lower(entry->startSector);
    }
    RenumberTable(m_fat, sorted);
}

int CCompoundDocument::RemoveRegularSectors(const std::vector<std::int32_t>& sectors)
{
    std::vector<std::int32_t> sorted(sectors);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.empty())
        return CD_DONE;
    if (sorted.front() < 0 || static_cast<std::size_t>(sorted.back()) >= m_fat.size())
        return CD_CORRUPT;
    AdjustForRemovedSectors(sorted);
    std::vector<std::uint32_t> blocks;
    for (std::int32_t sector : sorted)
        if (static_cast<std::uint32_t>(sector) + 1 < m_file.GetBlockCount())
            blocks.push_back(static_cast<std::uint32_t>(sector) + 1);
    if (!blocks.empty() && !m_file.EraseBlocks(blocks))
        return CD_FILE_ERROR;
    return CD_DONE;
}

int CCompoundDocument::ShrinkFat()
{
    while (m_fatSectors.size() > 1 && TrailingFree(m_fat) >= kLinksPerSector) {
        m_fat.resize(m_fat.size() - kLinksPerSector);
        std::vector<std::int32_t> released(1, m_fatSectors.back());
        m_fatSectors.pop_back();
        if (DifSectorsFor(m_fatSectors.size()) < m_difSectors.size()) {
            released.push_back(m_difSectors.back());
            m_difSectors.pop_back();
        }
        SyncHeaderSlots();
        const int result = RemoveRegularSectors(released);
        if (result != CD_DONE)
            return result;
    }
    return CD_DONE;
}

int CCompoundDocument::FreeSectors(const std::vector<std::int32_t>& sectors, SectorKind kind)
{
    m_fatHint = 0;
    m_miniFatHint = 0;
    if (kind == Regular) {
        const int result = RemoveRegularSectors(sectors);
        return result == CD_DONE ? ShrinkFat() : result;
    }

    std::vector<std::int32_t> sorted(sectors);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.empty())
        return CD_DONE;
    if (sorted.front() < 0 || static_cast<std::size_t>(sorted.back()) >= m_miniFat.size())
        return CD_CORRUPT;

    // The mini stream is rebuilt without the removed mini sectors.
    std::vector<unsigned char> stream;
    int result = ReadMiniStream(stream);
    if (result != CD_DONE)
        return result;
    const std::uint32_t miniSectors = Blocks(stream.size(), MINI_SECTOR_SIZE);
    stream.resize(static_cast<std::size_t>(miniSectors) * MINI_SECTOR_SIZE, 0);
    std::vector<unsigned char> kept;
    kept.reserve(stream.size());
    for (std::uint32_t k = 0; k < miniSectors; ++k) {
        if (std::binary_search(sorted.begin(), sorted.end(), static_cast<std::int32_t>(k)))
            continue;
        kept.insert(kept.end(), stream.begin() + static_cast<std::ptrdiff_t>(k) * MINI_SECTOR_SIZE,
                    stream.begin() + static_cast<std::ptrdiff_t>(k + 1) * MINI_SECTOR_SIZE);
    }
    DirectoryEntry* root = m_entries[0].get();
    result = WriteChain(kept.data(), static_cast<std::uint32_t>(kept.size()), root->startSector, Regular);
    if (result != CD_DONE)
        return result;
    root->size = static_cast<std::int32_t>(kept.size());

    RenumberTable(m_miniFat, sorted);
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
        DirectoryEntry* entry = m_entries[i].get();
        if (entry->type == 2 && EntrySize(entry) < MINI_STREAM_CUTOFF && entry->startSector >= 0)
            entry->startSector -= CountBelow(sorted, entry->startSector);
    }

    std::vector<std::int32_t> released;
    while (m_header.miniFatSectorCount > 0 && TrailingFree(m_miniFat) >= kLinksPerSector) {
        std::vector<std::int32_t> chain;
        result = CollectChain(m_header.firstMiniFatSector, Regular, chain);
        if (result != CD_DONE)
            return result;
        if (chain.empty())
            return CD_CORRUPT;
        m_miniFat.resize(m_miniFat.size() - kLinksPerSector);
        released.push_back(chain.back());
        if (chain.size() == 1)
            m_header.firstMiniFatSector = SECTOR_END_OF_CHAIN;
        else
            SetSectorLink(chain[chain.size() - 2], SECTOR_END_OF_CHAIN, Regular);
        --m_header.miniFatSectorCount;
    }
    if (!released.empty())
        return FreeSectors(released, Regular);
    return CD_DONE;
}

// ---------------------------------------------------------------------------------------
// Chains

int CCompoundDocument::ReadChain(std::int32_t start, std::vector<unsigned char>& buffer, SectorKind kind)
{
    buffer.clear();
    std::vector<std::int32_t> chain;
    int result = CollectChain(start, kind, chain);
    if (result != CD_DONE)
        return result;
    if (kind == Regular) {
        buffer.resize(chain.size() * SECTOR_SIZE);
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const std::uint32_t block = static_cast<std::uint32_t>(chain[i]) + 1;
            if (block >= m_file.GetBlockCount())
                return CD_CORRUPT;
            if (!m_file.ReadBlock(block, buffer.data() + i * SECTOR_SIZE))
                return CD_FILE_ERROR;
        }
        return CD_DONE;
    }
    std::vector<unsigned char> stream;
    result = ReadMiniStream(stream);
    if (result != CD_DONE)
        return result;
    buffer.resize(chain.size() * MINI_SECTOR_SIZE);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const std::size_t offset = static_cast<std::size_t>(chain[i]) * MINI_SECTOR_SIZE;
        if (offset + MINI_SECTOR_SIZE > stream.size())
            return CD_CORRUPT;
        std::memcpy(buffer.data() + i * MINI_SECTOR_SIZE, stream.data() + offset, MINI_SECTOR_SIZE);
    }
    return CD_DONE;
}

int CCompoundDocument::ReadMiniStream(std::vector<unsigned char>& buffer)
{
    const DirectoryEntry* root = m_entries[0].get();
    const std::uint32_t size = EntrySize(root);
    if (root->startSector == SECTOR_END_OF_CHAIN) {
        buffer.clear();
        return size == 0 ? CD_DONE : CD_CORRUPT;
    }
    const int result = ReadChain(root->startSector, buffer, Regular);
    if (result != CD_DONE)
        return result;
    if (buffer.size() < size)
        return CD_CORRUPT;
    buffer.resize(size);
    return CD_DONE;
}

// Writes data along the chain of start, lengthening or shortening it; start follows the
// chain (it is the stored start sector itself, so that renumbering reaches it).
int CCompoundDocument::WriteChain(const unsigned char* data, std::uint32_t length, std::int32_t& start, SectorKind kind)
{
    if (length == 0 && start == SECTOR_END_OF_CHAIN)
        return CD_DONE;
    std::vector<std::int32_t> chain;
    int result;

    if (kind == Regular) {
        if ((result = CollectChain(start, Regular, chain)) != CD_DONE)
            return result;
        const std::uint32_t needed = Blocks(length, SECTOR_SIZE);
        if (chain.size() > needed) {
            std::vector<std::int32_t> tail(chain.begin() + needed, chain.end());
            if (needed == 0)
                start = SECTOR_END_OF_CHAIN;
            else
                SetSectorLink(chain[needed - 1], SECTOR_END_OF_CHAIN, Regular);
            if ((result = FreeSectors(tail, Regular)) != CD_DONE)
                return result;
            if ((result = CollectChain(start, Regular, chain)) != CD_DONE)
                return result;
        }
        while (chain.size() < needed) {
            std::int32_t sector = 0;
            if ((result = AllocateSector(Regular, sector)) != CD_DONE)
                return result;
            if (chain.empty())
                start = sector;
            else
                SetSectorLink(chain.back(), sector, Regular);
            chain.push_back(sector);
        }
        // Whole sectors go out in runs of consecutive sectors, one write each; the last,
        // partial sector is padded with zeros.
        const std::uint32_t whole = length / SECTOR_SIZE;
        for (std::uint32_t i = 0; i < whole;) {
            std::uint32_t run = 1;
            while (i + run < whole && chain[i + run] == chain[i] + static_cast<std::int32_t>(run))
                ++run;
            if (!m_file.WriteBlocks(static_cast<std::uint32_t>(chain[i]) + 1, data + static_cast<std::size_t>(i) * SECTOR_SIZE, run))
                return CD_FILE_ERROR;
            i += run;
        }
        if (whole < needed) {
            std::vector<unsigned char> block(SECTOR_SIZE, 0);
            std::memcpy(block.data(), data + static_cast<std::size_t>(whole) * SECTOR_SIZE, length - whole * SECTOR_SIZE);
            if (!m_file.WriteBlock(static_cast<std::uint32_t>(chain[whole]) + 1, block.data()))
                return CD_FILE_ERROR;
        }
        return CD_DONE;
    }

    DirectoryEntry* root = m_entries[0].get();
    if (root->startSector == SECTOR_END_OF_CHAIN && root->size != 0)
        return CD_CORRUPT;
    if (length > 0 && root->startSector == SECTOR_END_OF_CHAIN) {
        // The mini stream's first sector, empty for now.
        std::int32_t sector = 0;
        if ((result = AllocateSector(Regular, sector)) != CD_DONE)
            return result;
        std::vector<unsigned char> zero(SECTOR_SIZE, 0);
        if (!m_file.WriteBlock(static_cast<std::uint32_t>(sector) + 1, zero.data()))
            return CD_FILE_ERROR;
        root->startSector = sector;
    }
    if ((result = CollectChain(start, Mini, chain)) != CD_DONE)
        return result;
    const std::uint32_t needed = Blocks(length, MINI_SECTOR_SIZE);
    std::vector<unsigned char> stream;
    if (chain.size() > needed) {
        std::vector<std::int32_t> tail(chain.begin() + needed, chain.end());
        if (needed == 0)
            start = SECTOR_END_OF_CHAIN;
        else
            SetSectorLink(chain[needed - 1], SECTOR_END_OF_CHAIN, Mini);
        if ((result = FreeSectors(tail, Mini)) != CD_DONE)
            return result;
        if ((result = CollectChain(start, Mini, chain)) != CD_DONE)
            return result;
    }
    if (needed == 0)
        return CD_DONE;
    if ((result = ReadMiniStream(stream)) != CD_DONE)
        return result;
    while (chain.size() < needed) {
        std::int32_t sector = 0;
        if ((result = AllocateSector(Mini, sector)) != CD_DONE)
            return result;
        if (chain.empty())
            start = sector;
        else
            SetSectorLink(chain.back(), sector, Mini);
        chain.push_back(sector);
    }
    for (std::uint32_t i = 0; i < needed; ++i) {
        const std::size_t offset = static_cast<std::size_t>(chain[i]) * MINI_SECTOR_SIZE;
        if (stream.size() < offset + MINI_SECTOR_SIZE)
            stream.resize(offset + MINI_SECTOR_SIZE, 0);
        const std::uint32_t piece = std::min(MINI_SECTOR_SIZE, length - i * MINI_SECTOR_SIZE);
        std::memcpy(stream.data() + offset, data + i * MINI_SECTOR_SIZE, piece);
    }
    root->size = static_cast<std::int32_t>(stream.size());
    return WriteChain(stream.data(), static_cast<std::uint32_t>(stream.size()), root->startSector, Regular);
}

// ---------------------------------------------------------------------------------------
// Directory

bool CCompoundDocument::CompareEntryNames(const std::u16string& a, const std::u16string& b)
{
    return !NameBefore(b, a);
}

void CCompoundDocument::SplitPath(const std::u16string& path, std::u16string& parent, std::u16string& last, bool& hasParent)
{
    const std::size_t separator = path.rfind(u'\\');
    if (separator != std::u16string::npos && separator > 0) {
        hasParent = true;
        parent = path.substr(0, separator);
        last = path.substr(separator + 1);
    } else {
        hasParent = false;
        parent.clear();
        last = (!path.empty() && path[0] == u'\\') ? path.substr(1) : path;
    }
}

CCompoundDocument::EntryNode* CCompoundDocument::FindChild(EntryNode* node, const std::u16string& name) const
{
    if (!node || name.empty())
        return nullptr;
    // Names differing only in letter case are one name to the format.
    for (auto& child : node->children)
        if (child->entry->Name().size() == name.size() && CompareUpperCase(child->entry->Name(), name) == 0)
            return child.get();
    return nullptr;
}

// Middle child as the storage's child link, a chain of left links down to the first name
// and of right links up to the last.
void CCompoundDocument::LinkChildren(EntryNode* node)
{
    std::vector<std::unique_ptr<EntryNode>>& children = node->children;
    const std::size_t n = children.size();
    if (n == 0) {
        node->entry->child = kNoEntry;
        return;
    }
    const std::size_t m = n / 2;
    node->entry->child = children[m]->index;
    for (std::size_t i = 0; i <= m; ++i) {
        children[i]->entry->leftSibling = i == 0 ? kNoEntry : children[i - 1]->index;
        children[i]->entry->rightSibling = kNoEntry;
    }
    for (std::size_t i = m; i < n; ++i) {
        children[i]->entry->rightSibling = i + 1 < n ? children[i + 1]->index : kNoEntry;
        if (i > m)
            children[i]->entry->leftSibling = kNoEntry;
    }
}

void CCompoundDocument::LinkAllChildren()
{
    std::vector<EntryNode*> stack(1, m_root.get());
    while (!stack.empty()) {
        EntryNode* node = stack.back();
        stack.pop_back();
        if (node->entry->type != 2)
            LinkChildren(node);
        for (auto& child : node->children)
            stack.push_back(child.get());
    }
}

void CCompoundDocument::ShiftEntryIndices(int from, int delta)
{
    std::vector<EntryNode*> stack(1, m_root.get());
    while (!stack.empty()) {
        EntryNode* node = stack.back();
        stack.pop_back();
        if (node->index >= from)
            node->index += delta;
        for (auto& child : node->children)
            stack.push_back(child.get());
    }
}

bool CCompoundDocument::IsInside(const EntryNode* node, const EntryNode* ancestor) const
{
    for (; node; node = node->parent)
        if (node == ancestor)
            return true;
    return false;
}

// The whole directory chain is read and its tree walked without recursion; a link out of
// range, an entry reached twice (a cycle) or an entry of the wrong kind refuses the file.
// The entries reached are then kept in name order.
int CCompoundDocument::LoadDirectory()
{
    std::vector<unsigned char> bytes;
    int result = ReadChain(m_header.firstDirectorySector, bytes, Regular);
    if (result != CD_DONE)
        return result;
    const std::size_t slots = bytes.size() / kEntrySize;
    if (slots == 0)
        return CD_CORRUPT;
    std::vector<DirectoryEntry> raw(slots);
    for (std::size_t i = 0; i < slots; ++i)
        raw[i].Read(bytes.data() + i * kEntrySize);
    if (raw[0].type != 5)
        return CD_CORRUPT;

    const std::int32_t count = static_cast<std::int32_t>(slots);
    std::vector<std::int32_t> parentOf(slots, -1);
    std::vector<bool> seen(slots, false);
    std::vector<std::int32_t> reached;
    std::vector<std::pair<std::int32_t, std::int32_t>> pending;   // (parent slot, slot)
    seen[0] = true;
    if (raw[0].child != kNoEntry)
        pending.push_back(std::make_pair(0, raw[0].child));
    while (!pending.empty()) {
        const std::int32_t parent = pending.back().first;
        const std::int32_t slot = pending.back().second;
        pending.pop_back();
        if (slot <= 0 || slot >= count || seen[static_cast<std::size_t>(slot)])
            return CD_CORRUPT;
        const DirectoryEntry& entry = raw[static_cast<std::size_t>(slot)];
        seen[static_cast<std::size_t>(slot)] = true;
        if ((entry.type != 1 && entry.type != 2) || entry.name[0] == 0
            || std::find(entry.name, entry.name + 32, char16_t(0)) == entry.name + 32)
            return CD_CORRUPT;
        if (entry.type == 2 && entry.child != kNoEntry)
            return CD_CORRUPT;
        parentOf[static_cast<std::size_t>(slot)] = parent;
        reached.push_back(slot);
        if (entry.leftSibling != kNoEntry)
            pending.push_back(std::make_pair(parent, entry.leftSibling));
        if (entry.rightSibling != kNoEntry)
            pending.push_back(std::make_pair(parent, entry.rightSibling));
        if (entry.child != kNoEntry)
            pending.push_back(std::make_pair(slot, entry.child));
    }

    std::sort(reached.begin(), reached.end());
    std::stable_sort(reached.begin(), reached.end(), [&raw](std::int32_t a, std::int32_t b) {
        return NameBefore(raw[static_cast<std::size_t>(a)].Name(), raw[static_cast<std::size_t>(b)].Name());
    });
    std::vector<std::int32_t> indexOf(slots, -1);
    indexOf[0] = 0;
    for (std::size_t i = 0; i < reached.size(); ++i)
        indexOf[static_cast<std::size_t>(reached[i])] = static_cast<std::int32_t>(i + 1);

    m_entries.clear();
    m_entries.push_back(std::unique_ptr<DirectoryEntry>(new DirectoryEntry(raw[0])));
    m_root.reset(new EntryNode(nullptr, m_entries[0].get(), 0));
    std::vector<EntryNode*> nodes(reached.size() + 1, nullptr);
    std::vector<std::unique_ptr<EntryNode>> owned(reached.size() + 1);
    nodes[0] = m_root.get();
    for (std::size_t i = 0; i < reached.size(); ++i) {
        std::unique_ptr<DirectoryEntry> entry(new DirectoryEntry(raw[static_cast<std::size_t>(reached[i])]));
        SetEntryName(*entry, entry->Name());
        owned[i + 1].reset(new EntryNode(nullptr, entry.get(), static_cast<int>(i + 1)));
        nodes[i + 1] = owned[i + 1].get();
        m_entries.push_back(std::move(entry));
    }
    for (std::size_t i = 0; i < reached.size(); ++i) {
        EntryNode* parent = nodes[static_cast<std::size_t>(indexOf[static_cast<std::size_t>(parentOf[static_cast<std::size_t>(reached[i])])])];
        owned[i + 1]->parent = parent;
        parent->children.push_back(std::move(owned[i + 1]));
    }
    LinkAllChildren();
    m_current = m_root.get();

    return CheckStreamChains();
}

// Every stream, the mini stream included, must lie on a sound chain inside the file that is
// long enough for its size, and no sector may belong to two owners: a truncated file or
// crossed chains are refused when the file is opened, before a write could spread them.
int CCompoundDocument::CheckStreamChains() const
{
    const std::uint64_t sectors = m_file.GetBlockCount() - 1;
    std::vector<bool> used(m_fat.size(), false);
    std::vector<std::int32_t> chain;
    auto own = [&](std::int32_t sector) {
        if (sector < 0 || static_cast<std::uint64_t>(sector) >= sectors
            || static_cast<std::size_t>(sector) >= used.size() || used[static_cast<std::size_t>(sector)])
            return false;
        used[static_cast<std::size_t>(sector)] = true;
        return true;
    };
    for (std::int32_t sector : m_fatSectors)
        if (!own(sector))
            return CD_CORRUPT;
    for (std::int32_t sector : m_difSectors)
        if (!own(sector))
            return CD_CORRUPT;
    const std::int32_t owners[] = { m_header.firstDirectorySector, m_header.firstMiniFatSector, m_entries[0]->startSector };
    for (std::int32_t start : owners) {
        if (CollectChain(start, Regular, chain) != CD_DONE)
            return CD_CORRUPT;
        for (std::int32_t sector : chain)
            if (!own(sector))
                return CD_CORRUPT;
    }
    const DirectoryEntry* root = m_entries[0].get();
    if (static_cast<std::uint64_t>(chain.size()) * SECTOR_SIZE < EntrySize(root))
        return CD_CORRUPT;
    const std::uint64_t miniSectors = EntrySize(root) / MINI_SECTOR_SIZE;
    std::vector<bool> miniUsed(m_miniFat.size(), false);
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
        const DirectoryEntry* entry = m_entries[i].get();
        if (entry->type != 2)
            continue;
        const std::uint32_t size = EntrySize(entry);
        const bool regular = size >= MINI_STREAM_CUTOFF;
        if (CollectChain(entry->startSector, regular ? Regular : Mini, chain) != CD_DONE
            || chain.size() < Blocks(size, regular ? SECTOR_SIZE : MINI_SECTOR_SIZE))
            return CD_CORRUPT;
        for (std::int32_t sector : chain) {
            if (regular) {
                if (!own(sector))
                    return CD_CORRUPT;
            } else {
                if (static_cast<std::uint64_t>(sector) >= miniSectors || miniUsed[static_cast<std::size_t>(sector)])
                    return CD_CORRUPT;
                miniUsed[static_cast<std::size_t>(sector)] = true;
            }
        }
    }
    return CD_DONE;
}

int CCompoundDocument::WriteDirectory()
{
    const std::uint32_t sectors = Blocks(m_entries.size(), kEntriesPerSector);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(sectors) * SECTOR_SIZE, 0);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i]->Write(bytes.data() + i * kEntrySize);
    return WriteChain(bytes.data(), static_cast<std::uint32_t>(bytes.size()), m_header.firstDirectorySector, Regular);
}

int CCompoundDocument::ChangeStorageTo(const std::u16string& path)
{
    if (path == u".")
        return CD_DONE;
    if (path == u"..") {
        if (m_current->parent)
            m_current = m_current->parent;
        return CD_DONE;
    }
    EntryNode* node = m_current;
    std::size_t position = 0;
    if (!path.empty() && path[0] == u'\\') {
        node = m_root.get();
        position = 1;
    }
    while (position < path.size()) {
        std::size_t separator = path.find(u'\\', position);
        if (separator == std::u16string::npos)
            separator = path.size();
        EntryNode* child = FindChild(node, path.substr(position, separator - position));
        // A stream cannot hold entries, so it is no storage on a path.
        if (!child || child->entry->type != 1)
            return CD_NO_STORAGE;
        node = child;
        position = separator + 1;
    }
    m_current = node;
    return CD_DONE;
}

CCompoundDocument::EntryNode* CCompoundDocument::FindEntry(const std::u16string& path)
{
    EntryNode* saved = m_current;
    if (!path.empty() && path[0] == u'\\')
        m_current = m_root.get();
    std::u16string parent, last;
    bool hasParent = false;
    SplitPath(path, parent, last, hasParent);
    EntryNode* node = nullptr;
    if (!hasParent || ChangeStorageTo(parent) == CD_DONE)
        node = FindChild(m_current, last);
    m_current = saved;
    return node;
}

CCompoundDocument::EntryNode* CCompoundDocument::AddEntry(EntryNode* storage, const std::u16string& name, std::uint8_t type, int& result)
{
    if (name.empty()) {
        result = CD_EMPTY_NAME;
        return nullptr;
    }
    if (name.size() > MAX_NAME_LENGTH) {
        result = CD_NAME_TOO_LONG;
        return nullptr;
    }
    if (FindChild(storage, name)) {
        result = CD_DUPLICATE_NAME;
        return nullptr;
    }
    // A new directory sector may be needed.
    if (!HasRoomFor(1)) {
        result = CD_TOO_LARGE;
        return nullptr;
    }
    std::size_t position = 1;
    while (position < m_entries.size() && !CompareEntryNames(name, m_entries[position]->Name()))
        ++position;
    std::unique_ptr<DirectoryEntry> entry(new DirectoryEntry);
    SetEntryName(*entry, name);
    entry->type = type;
    ShiftEntryIndices(static_cast<int>(position), 1);
    std::unique_ptr<EntryNode> node(new EntryNode(storage, entry.get(), static_cast<int>(position)));
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(position), std::move(entry));
    auto place = std::find_if(storage->children.begin(), storage->children.end(),
        [position](const std::unique_ptr<EntryNode>& child) { return child->index > static_cast<int>(position); });
    EntryNode* added = node.get();
    storage->children.insert(place, std::move(node));
    LinkAllChildren();
    result = CD_DONE;
    return added;
}

int CCompoundDocument::MakeEntry(const std::u16string& path, std::uint8_t type)
{
    EntryNode* saved = m_current;
    if (!path.empty() && path[0] == u'\\')
        m_current = m_root.get();
    std::u16string parent, last;
    bool hasParent = false;
    SplitPath(path, parent, last, hasParent);
    int result = CD_DONE;
    if (last.empty()) {
        m_current = saved;
        return CD_EMPTY_NAME;
    }
    if (hasParent && ChangeStorageTo(parent) != CD_DONE) {
        // Every missing storage on the way is made, each in its parent.
        EntryNode* node = m_current;
        std::size_t position = 0;
        if (parent[0] == u'\\') {
            node = m_root.get();
            position = 1;
        }
        while (position <= parent.size()) {
            std::size_t separator = parent.find(u'\\', position);
            if (separator == std::u16string::npos)
                separator = parent.size();
            const std::u16string name = parent.substr(position, separator - position);
            EntryNode* child = FindChild(node, name);
            if (!child)
                child = AddEntry(node, name, 1, result);
            else if (child->entry->type != 1)
                result = CD_DUPLICATE_NAME;
            if (result != CD_DONE) {
                m_current = saved;
                return result;
            }
            node = child;
            position = separator + 1;
        }
        m_current = node;
    }
    AddEntry(m_current, last, type, result);
    m_current = saved;
    return result;
}

void CCompoundDocument::RemoveNode(EntryNode* node)
{
    const int index = node->index;
    EntryNode* parent = node->parent;
    if (IsInside(m_current, node))
        m_current = parent;
    ShiftEntryIndices(index + 1, -1);
    auto place = std::find_if(parent->children.begin(), parent->children.end(),
        [node](const std::unique_ptr<EntryNode>& child) { return child.get() == node; });
    parent->children.erase(place);
    m_entries.erase(m_entries.begin() + index);
    LinkAllChildren();
}

std::u16string CCompoundDocument::CurrentPath() const
{
    std::vector<const EntryNode*> line;
    for (const EntryNode* node = m_current; node && node->parent; node = node->parent)
        line.push_back(node);
    if (line.empty())
        return u"\\";
    std::u16string path;
    for (auto it = line.rbegin(); it != line.rend(); ++it)
        path += u"\\" + (*it)->entry->Name();
    return path;
}

int CCompoundDocument::RemoveStorageAt(const std::u16string& path)
{
    EntryNode* node = FindEntry(path);
    if (!node || node->entry->type != 1)
        return CD_NO_STORAGE;
    if (!node->children.empty())
        return CD_NOT_EMPTY;
    RemoveNode(node);
    return Save();
}

int CCompoundDocument::RemoveStorageTreeAt(const std::u16string& path)
{
    EntryNode* top = FindEntry(path);
    if (!top)
        return CD_NO_STORAGE;
    // Children before their storage, streams' sectors released first.
    std::vector<EntryNode*> order;
    std::vector<std::pair<EntryNode*, bool>> stack(1, std::make_pair(top, false));
    while (!stack.empty()) {
        auto item = stack.back();
        stack.pop_back();
        if (item.second) {
            order.push_back(item.first);
            continue;
        }
        stack.push_back(std::make_pair(item.first, true));
        for (auto& child : item.first->children)
            stack.push_back(std::make_pair(child.get(), false));
    }
    for (EntryNode* node : order) {
        DirectoryEntry* entry = node->entry;
        if (entry->type != 2)
            continue;
        const SectorKind kind = EntrySize(entry) >= MINI_STREAM_CUTOFF ? Regular : Mini;
        const int result = WriteChain(nullptr, 0, entry->startSector, kind);
        if (result != CD_DONE)
            return result;
        entry->size = 0;
    }
    for (EntryNode* node : order)
        RemoveNode(node);
    return Save();
}

int CCompoundDocument::RemoveStreamAt(const std::u16string& path)
{
    EntryNode* node = FindEntry(path);
    if (!node || node->entry->type != 2)
        return CD_NO_STREAM;
    const int result = WriteStreamAt(path, nullptr, 0);
    if (result != CD_DONE)
        return result;
    RemoveNode(node);
    return Save();
}

// ---------------------------------------------------------------------------------------
// Streams

int CCompoundDocument::WriteStreamAt(const std::u16string& path, const unsigned char* data, std::size_t length)
{
    EntryNode* node = FindEntry(path);
    if (!node || node->entry->type != 2)
        return CD_NO_STREAM;
    if (length > 0x7FFFFFFFu)
        return CD_TOO_LARGE;
    DirectoryEntry* entry = node->entry;
    const std::uint32_t oldSize = EntrySize(entry);
    const SectorKind oldKind = oldSize >= MINI_STREAM_CUTOFF ? Regular : Mini;
    const SectorKind newKind = length >= MINI_STREAM_CUTOFF ? Regular : Mini;
    const std::uint32_t newLength = static_cast<std::uint32_t>(length);

    // Refused before anything changes when the file could not hold the result.
    std::uint64_t extra = 0;
    std::vector<std::int32_t> chain;
    if (newKind == Regular) {
        std::uint64_t have = 0;
        if (oldKind == Regular && CollectChain(entry->startSector, Regular, chain) == CD_DONE)
            have = chain.size();
        const std::uint64_t needed = Blocks(newLength, SECTOR_SIZE);
        extra = needed > have ? needed - have : 0;
    } else if (newLength > 0) {
        std::uint64_t have = 0;
        if (CollectChain(m_entries[0]->startSector, Regular, chain) == CD_DONE)
            have = chain.size();
        const std::uint64_t needed = Blocks(static_cast<std::uint64_t>(EntrySize(m_entries[0].get()))
            + static_cast<std::uint64_t>(Blocks(newLength, MINI_SECTOR_SIZE)) * MINI_SECTOR_SIZE, SECTOR_SIZE) + 2;
        extra = needed > have ? needed - have : 0;
    }
    if (!HasRoomFor(extra))
        return CD_TOO_LARGE;

    int result;
    if (oldKind != newKind && entry->startSector != SECTOR_END_OF_CHAIN) {
        if ((result = WriteChain(nullptr, 0, entry->startSector, oldKind)) != CD_DONE)
            return result;
    }
    // The size tells renumbering which kind of sector the start names.
    entry->size = static_cast<std::int32_t>(newLength);
    if ((result = WriteChain(data, newLength, entry->startSector, newKind)) != CD_DONE)
        return result;
    return Save();
}

int CCompoundDocument::ReadStreamAt(const std::u16string& path, std::vector<unsigned char>& data)
{
    data.clear();
    if (path == u"\\")
        return ReadMiniStream(data);
    EntryNode* node = FindEntry(path);
    if (!node || node->entry->type != 2)
        return CD_NO_STREAM;
    const std::uint32_t size = EntrySize(node->entry);
    const int result = ReadChain(node->entry->startSector, data, size >= MINI_STREAM_CUTOFF ? Regular : Mini);
    if (result != CD_DONE) {
        data.clear();
        return result;
    }
    if (data.size() < size) {
        data.clear();
        return CD_CORRUPT;
    }
    data.resize(size);
    return CD_DONE;
}

int CCompoundDocument::GetStreamSizeAt(const std::u16string& path, std::uint32_t& size)
{
    if (path == u"\\") {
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

namespace {

int CheckedPath(int ready, const wchar_t* path, std::u16string& converted)
{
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
    const std::wstring wide(units.begin(), units.end());
    return operation(wide.c_str());
}

template <typename Char>
int ReadIntoChars(CCompoundDocument& document, const Char* path, std::vector<char>& data)
{
    std::vector<unsigned char> bytes;
    const int result = document.ReadStream(path, bytes);
    data.assign(bytes.begin(), bytes.end());
    return result;
}

template <typename Char>
int ReadIntoBuffer(CCompoundDocument& document, const Char* path, void* buffer, std::size_t capacity)
{
    std::vector<unsigned char> bytes;
    const int result = document.ReadStream(path, bytes);
    if (result != CD::CD_DONE)
        return result;
    if (bytes.size() > capacity || (!buffer && !bytes.empty()))
        return CD::CD_BUFFER_TOO_SMALL;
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
    names.clear();
    if (!IsOpen())
        return CD_NOT_OPEN;
    EntryNode* saved = m_current;
    if (path) {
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
    return WideToCp1250(CurrentPath(), path) ? CD_DONE : CD_BAD_PATH;
}

int CCompoundDocument::WriteStream(const wchar_t* path, const void* data, std::size_t length)
{
    std::u16string converted;
    const int ready = CheckedPath(CheckWritable(), path, converted);
    if (ready != CD_DONE)
        return ready;
    if (!data && length)
        return CD_BAD_PATH;
    return WriteStreamAt(converted, static_cast<const unsigned char*>(data), length);
}

int CCompoundDocument::WriteStream(const char* path, const void* data, std::size_t length)
{
    return OnWidePath(CheckWritable(), path,
                      [&](const wchar_t* wide) { return WriteStream(wide, data, length); });
}

int CCompoundDocument::WriteStream(const wchar_t* path, const std::vector<unsigned char>& data) { return WriteStream(path, data.data(), data.size()); }
int CCompoundDocument::WriteStream(const char* path, const std::vector<unsigned char>& data) { return WriteStream(path, data.data(), data.size()); }
int CCompoundDocument::WriteStream(const wchar_t* path, const std::vector<char>& data) { return WriteStream(path, data.data(), data.size()); }
int CCompoundDocument::WriteStream(const char* path, const std::vector<char>& data) { return WriteStream(path, data.data(), data.size()); }

int CCompoundDocument::ReadStream(const wchar_t* path, std::vector<unsigned char>& data)
{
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

int CCompoundDocument::ReadStream(const wchar_t* path, std::vector<char>& data) { return ReadIntoChars(*this, path, data); }
int CCompoundDocument::ReadStream(const char* path, std::vector<char>& data) { return ReadIntoChars(*this, path, data); }
int CCompoundDocument::ReadStream(const wchar_t* path, void* buffer, std::size_t capacity) { return ReadIntoBuffer(*this, path, buffer, capacity); }
int CCompoundDocument::ReadStream(const char* path, void* buffer, std::size_t capacity) { return ReadIntoBuffer(*this, path, buffer, capacity); }

int CCompoundDocument::GetStreamSize(const wchar_t* path, std::uint32_t& size)
{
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
