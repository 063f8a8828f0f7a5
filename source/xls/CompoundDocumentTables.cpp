// The sector tables: the FAT (its sectors named by the header's slots and the DIF
// sectors), the mini FAT, taking and removing sectors, and the chains through them.
#include "CompoundDocumentParts.h"

#include "LittleEndian.h"

#include <algorithm>
#include <cstring>

using namespace CompoundFileParts;

namespace
{

typedef CCompoundDocument CD;

// Number of entries at the end of a table that are free.
std::size_t TrailingFree(const std::vector<std::int32_t>& table)
{
    // Counts back from the end until a non-free entry: a table ending in three free entries after
    // a used one gives 3, and an empty table gives 0.
    std::size_t count = 0;
    for (std::size_t i = table.size(); i > 0 && table[i - 1] == CD::SECTOR_FREE; --i)
        ++count;
    return count;
}

std::int32_t CountBelow(const std::vector<std::int32_t>& sorted, std::int32_t value)
{
    // Counts the removed sectors strictly below value: with sorted {3, 7}, value 8 gives 2 and
    // value 7 gives 1.
    return static_cast<std::int32_t>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
}

// Takes the removed entries out of a table and lowers every number above them, so that the
// chains that ran through a removed sector now skip it.
void RenumberTable(std::vector<std::int32_t>& table, const std::vector<std::int32_t>& sorted)
{
    // The work runs in three steps: redirect links around removed entries, erase those entries,
    // then lower the remaining numbers.
    const std::int32_t size = static_cast<std::int32_t>(table.size());
    std::vector<bool> removed(table.size(), false);
    for (std::int32_t s : sorted)
        if (s >= 0 && s < size)
            removed[static_cast<std::size_t>(s)] = true;
    for (std::int32_t i = 0; i < size; ++i)
    {
        if (removed[static_cast<std::size_t>(i)])
            continue;
        // Example: the chain 2→5→6 with 5 removed. Entry 2 follows 5 and now links to 6.
        std::int32_t value = table[static_cast<std::size_t>(i)];
        std::size_t steps = 0;
        // The step bound stops the walk if removed entries link to one another in a loop.
        while (value >= 0 && value < size && removed[static_cast<std::size_t>(value)] && steps++ <= sorted.size())
            value = table[static_cast<std::size_t>(value)];
        // A link still ending on a removed entry after the bound ends the chain there.
        if (value >= 0 && value < size && removed[static_cast<std::size_t>(value)])
            value = CD::SECTOR_END_OF_CHAIN;
        table[static_cast<std::size_t>(i)] = value;
    }
    // Erasing from the highest number down keeps the lower positions valid. Each erase appends a
    // free entry, so the table keeps its length and stays a whole number of sectors.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
    {
        if (*it >= 0 && *it < size)
        {
            table.erase(table.begin() + *it);
            table.push_back(CD::SECTOR_FREE);
        }
    }
    // In the example, 6 becomes 5. Negative special values are left untouched.
    for (std::int32_t& value : table)
        if (value >= 0)
            value -= CountBelow(sorted, value);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Header and sector tables

bool CCompoundDocument::LoadHeader()
{
    // The header is read with 512-byte blocks; the file must hold the header block and at least
    // one sector.
    m_file.SetBlockSize(SECTOR_SIZE);
    if (m_file.GetBlockCount() < 2 || !m_file.ReadBlock(0, m_block.data()))
        return false;
    m_header.Read(m_block.data());
    if (std::memcmp(m_header.signature, kSignature, 8) != 0)
        return false;
    // Only version 3 is taken: 512-byte sectors, 64-byte mini sectors.
    if (m_header.majorVersion != 3 || m_header.byteOrder != 0xFFFE || m_header.sectorShift != 9 ||
        (m_header.miniSectorShift & 0xFFFF) != 6 || m_header.miniStreamCutoff != MINI_STREAM_CUTOFF)
        return false;
    const std::uint32_t sectors = m_file.GetBlockCount() - 1;
    const std::uint32_t fatCount = m_header.fatSectorCount;
    // The FAT count must be non-zero and fit in the file, and the header must declare enough DIF
    // sectors to list every FAT sector past the header slots.
    if (fatCount == 0 || fatCount > sectors || m_header.difSectorCount > sectors ||
        DifSectorsFor(fatCount) > m_header.difSectorCount)
        return false;
    // The FAT sectors: the header's slots, then the DIF sectors' lists along their chain.
    std::vector<bool> taken(sectors, false);
    // take refuses a sector outside the file or one already listed, whether it was listed by a
    // header slot or by a DIF sector.
    auto take = [&](std::int32_t sector) {
        if (sector < 0 || static_cast<std::uint32_t>(sector) >= sectors || taken[static_cast<std::size_t>(sector)])
            return false;
        taken[static_cast<std::size_t>(sector)] = true;
        return true;
    };
    m_fatSectors.clear();
    m_difSectors.clear();
    // The first FAT sectors, up to DIF_SLOTS of them, come from the header's slots.
    for (std::uint32_t i = 0; i < fatCount && i < static_cast<std::uint32_t>(DIF_SLOTS); ++i)
    {
        if (!take(m_header.difSlots[i]))
            return false;
        m_fatSectors.push_back(m_header.difSlots[i]);
    }
    std::int32_t dif = m_header.firstDifSector;
    for (std::uint32_t r = 0; r < m_header.difSectorCount; ++r)
    {
        if (!take(dif) || !m_file.ReadBlock(static_cast<std::uint32_t>(dif) + 1, m_block.data()))
            return false;
        m_difSectors.push_back(dif);
        // Each DIF sector lists up to FAT_SECTORS_PER_DIF FAT sectors, with the next DIF sector in
        // the entry after them; listing stops once fatCount sectors are known.
        for (std::uint32_t k = 0; k < FAT_SECTORS_PER_DIF && m_fatSectors.size() < fatCount; ++k)
        {
            const std::int32_t sector = ReadLittleEndian<std::int32_t>(m_block.data(), 4 * k);
            if (!take(sector))
                return false;
            m_fatSectors.push_back(sector);
        }
        dif = ReadLittleEndian<std::int32_t>(m_block.data(), 4 * FAT_SECTORS_PER_DIF);
    }
    // Too few FAT sectors listed across the slots and DIF sectors refuses the file.
    if (m_fatSectors.size() != fatCount)
        return false;
    // Header slots past the FAT count are set free, whatever the file held there.
    for (int i = static_cast<int>(std::min<std::uint32_t>(fatCount, DIF_SLOTS)); i < DIF_SLOTS; ++i)
        m_header.difSlots[i] = SECTOR_FREE;
    if (m_header.firstDirectorySector < 0 || static_cast<std::uint32_t>(m_header.firstDirectorySector) >= sectors)
        return false;
    // Without a mini FAT, its start is forced to end-of-chain, so chains through it come out
    // empty.
    if (m_header.miniFatSectorCount == 0)
    {
        m_header.firstMiniFatSector = SECTOR_END_OF_CHAIN;
    }
    else if (m_header.firstMiniFatSector < 0 || static_cast<std::uint32_t>(m_header.firstMiniFatSector) >= sectors ||
             m_header.miniFatSectorCount > sectors)
    {
        return false;
    }
    m_header.ComputeSectorSizes();
    // The sector shift was checked as 9, so this sizes m_block to 512 bytes for later reads.
    m_block.assign(m_header.sectorSize, 0);
    return true;
}

bool CCompoundDocument::LoadSectorTables()
{
    m_fat.clear();
    // Each FAT sector holds 128 four-byte links.
    m_fat.reserve(m_fatSectors.size() * kLinksPerSector);
    for (std::int32_t sector : m_fatSectors)
    {
        if (!m_file.ReadBlock(static_cast<std::uint32_t>(sector) + 1, m_block.data()))
            return false;
        for (std::uint32_t k = 0; k < kLinksPerSector; ++k)
            m_fat.push_back(ReadLittleEndian<std::int32_t>(m_block.data(), 4 * k));
    }
    const std::int32_t size = static_cast<std::int32_t>(m_fat.size());
    // Each link must name a sector inside the table or be a special value no lower than
    // SECTOR_DIF.
    for (std::int32_t value : m_fat)
        if (value < SECTOR_DIF || value >= size)
            return false;
    // A FAT or DIF sector that the table does not mark would be handed out as a data sector.
    auto mark = [&](std::int32_t sector, std::int32_t kind) {
        // A FAT or DIF sector's own entry must be free or already carry its kind; anything else
        // means it is also in use as data.
        if (sector >= size ||
            (m_fat[static_cast<std::size_t>(sector)] != kind && m_fat[static_cast<std::size_t>(sector)] != SECTOR_FREE))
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
    if (m_header.miniFatSectorCount > 0)
    {
        std::vector<std::int32_t> chain;
        // The mini FAT's chain length must match the header's count exactly.
        if (CollectChain(m_header.firstMiniFatSector, Regular, chain) != CD_DONE ||
            chain.size() != m_header.miniFatSectorCount)
            return false;
        for (std::int32_t sector : chain)
        {
            if (!m_file.ReadBlock(static_cast<std::uint32_t>(sector) + 1, m_block.data()))
                return false;
            for (std::uint32_t k = 0; k < kLinksPerSector; ++k)
                m_miniFat.push_back(ReadLittleEndian<std::int32_t>(m_block.data(), 4 * k));
        }
        const std::int32_t miniSize = static_cast<std::int32_t>(m_miniFat.size());
        // Mini links below SECTOR_END_OF_CHAIN, or past the mini table, refuse the file.
        for (std::int32_t value : m_miniFat)
            if (value < SECTOR_END_OF_CHAIN || value >= miniSize)
                return false;
    }
    return true;
}

void CCompoundDocument::SyncHeaderSlots()
{
    // Copies the in-memory lists into the header: the first FAT sectors fill the slots, the rest
    // of the slots are free, and the DIF count and first DIF sector follow m_difSectors.
    m_header.fatSectorCount = static_cast<std::uint32_t>(m_fatSectors.size());
    for (int i = 0; i < DIF_SLOTS; ++i)
        m_header.difSlots[i] =
            static_cast<std::size_t>(i) < m_fatSectors.size() ? m_fatSectors[static_cast<std::size_t>(i)] : SECTOR_FREE;
    m_header.difSectorCount = static_cast<std::uint32_t>(m_difSectors.size());
    m_header.firstDifSector = m_difSectors.empty() ? SECTOR_END_OF_CHAIN : m_difSectors.front();
}

std::uint32_t CCompoundDocument::DifSectorsFor(std::uint64_t fatSectors) const
{
    // Up to DIF_SLOTS FAT sectors need no DIF sector; beyond that, one DIF sector covers
    // FAT_SECTORS_PER_DIF more, rounded up, so DIF_SLOTS + 1 needs 1.
    if (fatSectors <= static_cast<std::uint64_t>(DIF_SLOTS))
        return 0;
    return static_cast<std::uint32_t>((fatSectors - DIF_SLOTS + FAT_SECTORS_PER_DIF - 1) / FAT_SECTORS_PER_DIF);
}

bool CCompoundDocument::WriteHeader()
{
    // The header is synced first, so it never goes out with stale sector lists.
    SyncHeaderSlots();
    std::vector<unsigned char> image(SECTOR_SIZE, 0);
    m_header.Write(image.data());
    return m_file.WriteBlock(0, image.data());
}

bool CCompoundDocument::WriteSectorTables()
{
    std::vector<unsigned char> image(SECTOR_SIZE, 0);
    // FAT sector i holds entries 128·i to 128·i + 127. This relies on m_fat holding exactly 128
    // entries per FAT sector, which GrowSectorTable and ShrinkFat keep.
    for (std::size_t i = 0; i < m_fatSectors.size(); ++i)
    {
        for (std::uint32_t k = 0; k < kLinksPerSector; ++k)
            WriteLittleEndian(image.data(), m_fat[kLinksPerSector * i + k], 4 * k);
        if (!m_file.WriteBlock(static_cast<std::uint32_t>(m_fatSectors[i]) + 1, image.data()))
            return false;
    }
    for (std::size_t j = 0; j < m_difSectors.size(); ++j)
    {
        for (std::uint32_t k = 0; k < FAT_SECTORS_PER_DIF; ++k)
        {
            // DIF sector j continues the list after the header slots, starting at DIF_SLOTS +
            // FAT_SECTORS_PER_DIF·j; positions past the list are written free.
            const std::size_t i = DIF_SLOTS + FAT_SECTORS_PER_DIF * j + k;
            WriteLittleEndian(image.data(), i < m_fatSectors.size() ? m_fatSectors[i] : SECTOR_FREE, 4 * k);
        }
        // The last DIF sector ends its list with end-of-chain in place of a next link.
        const std::int32_t next = j + 1 < m_difSectors.size() ? m_difSectors[j + 1] : SECTOR_END_OF_CHAIN;
        WriteLittleEndian(image.data(), next, 4 * FAT_SECTORS_PER_DIF);
        if (!m_file.WriteBlock(static_cast<std::uint32_t>(m_difSectors[j]) + 1, image.data()))
            return false;
    }
    if (m_header.miniFatSectorCount > 0)
    {
        std::vector<std::int32_t> chain;
        // The mini FAT goes out along its own chain, 128 entries per sector.
        if (CollectChain(m_header.firstMiniFatSector, Regular, chain) != CD_DONE ||
            chain.size() != m_header.miniFatSectorCount)
            return false;
        for (std::size_t j = 0; j < chain.size(); ++j)
        {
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
    // The directory goes first because writing its chain can take or free sectors, changing the
    // FAT, its sector lists and the header. Those are written afterwards so they record the final
    // state.
    const int result = WriteDirectory();
    if (result != CD_DONE)
        return result;
    if (!WriteSectorTables() || !WriteHeader())
        return CD_FILE_ERROR;
    return CD_DONE;
}

std::uint32_t CCompoundDocument::UsedSectorCount() const
{
    // Free entries in the middle still count: a 256-entry FAT whose last 100 entries are free
    // gives 156.
    return static_cast<std::uint32_t>(m_fat.size() - TrailingFree(m_fat));
}

// Whether the file can take extraSectors more sectors with the FAT and DIF sectors they need.
bool CCompoundDocument::HasRoomFor(std::uint64_t extraSectors) const
{
    // Adding FAT sectors uses sectors that may need more FAT and DIF sectors, so the counts are
    // iterated until they cover themselves. Example: 128 used plus 1 extra with one FAT sector
    // needs 2 FAT sectors; the next round covers 130 sectors with 2, and the loop stops.
    const std::uint64_t used = UsedSectorCount() + extraSectors;
    std::uint64_t fatSectors = m_fatSectors.size();
    std::uint64_t difSectors = m_difSectors.size();
    for (int round = 0; round < 16; ++round)
    {
        const std::uint64_t added = (fatSectors - m_fatSectors.size()) + (difSectors - m_difSectors.size());
        const std::uint64_t needed = std::max<std::uint64_t>(1, (used + added + kLinksPerSector - 1) / kLinksPerSector);
        const std::uint64_t neededDif = std::max<std::uint64_t>(difSectors, DifSectorsFor(needed));
        if (needed <= fatSectors && neededDif <= difSectors)
            break;
        fatSectors = std::max(fatSectors, needed);
        difSectors = neededDif;
    }
    // The total must stay within MAX_SECTORS, counting the added FAT and DIF sectors.
    return used + (fatSectors - m_fatSectors.size()) + (difSectors - m_difSectors.size()) <= MAX_SECTORS;
}

int CCompoundDocument::AllocateSector(SectorKind kind, std::int32_t& sector)
{
    // Entries below the hint are known to be in use, so a long write does not scan the
    // whole table for every sector it takes.
    std::vector<std::int32_t>& table = Table(kind);
    // FreeSectors resets both hints to 0, since freed entries may lie below them.
    std::size_t& hint = kind == Regular ? m_fatHint : m_miniFatHint;
    auto free =
        std::find(table.begin() + static_cast<std::ptrdiff_t>(std::min(hint, table.size())), table.end(), SECTOR_FREE);
    if (free == table.end())
    {
        // Growing appends free entries, and the search is repeated from the same hint to find
        // them.
        const int result = GrowSectorTable(kind);
        if (result != CD_DONE)
            return result;
        free = std::find(table.begin() + static_cast<std::ptrdiff_t>(std::min(hint, table.size())), table.end(),
                         SECTOR_FREE);
        if (free == table.end())
            return CD_CORRUPT;
    }
    *free = SECTOR_END_OF_CHAIN;
    // The new sector is marked end-of-chain; callers link it into their chain.
    sector = static_cast<std::int32_t>(free - table.begin());
    hint = static_cast<std::size_t>(sector) + 1;
    return CD_DONE;
}

int CCompoundDocument::GrowSectorTable(SectorKind kind)
{
    std::vector<unsigned char> unused(SECTOR_SIZE, 0xFF);
    if (kind == Regular)
    {
        // Past the header's 109 slots the FAT sectors are listed in DIF sectors; a new
        // DIF sector goes at the end of the file just before the FAT sector it names.
        const bool newDif = DifSectorsFor(m_fatSectors.size() + 1) > m_difSectors.size();
        // New sectors go at number m_fat.size(), just past the sectors the table covers.
        const std::int32_t sector = static_cast<std::int32_t>(m_fat.size());
        // A new DIF sector costs two sectors: the DIF sector and the FAT sector it names.
        if (m_fat.size() + (newDif ? 2 : 1) > MAX_SECTORS)
            return CD_TOO_LARGE;
        if (newDif)
        {
            // Each new sector is written to the file before it is listed, so its block exists.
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
        // Exactly 128 entries are added: two marks and 126 free entries with a new DIF sector, or
        // one mark and 127 free entries without.
        m_fat.insert(m_fat.end(), kLinksPerSector - (newDif ? 2 : 1), SECTOR_FREE);
        return CD_DONE;
    }
    // Further mini FAT sectors are taken at the end of the file and chained in the FAT.
    std::vector<std::int32_t> chain;
    // The current chain is collected first so that the new mini FAT sector can be linked after its
    // last sector.
    if (m_header.miniFatSectorCount > 0)
    {
        const int result = CollectChain(m_header.firstMiniFatSector, Regular, chain);
        if (result != CD_DONE)
            return result;
    }
    std::int32_t sector = 0;
    // Taking this regular sector can itself grow the FAT.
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
    // One new mini FAT sector gives 128 new free mini entries.
    m_miniFat.insert(m_miniFat.end(), kLinksPerSector, SECTOR_FREE);
    return CD_DONE;
}

void CCompoundDocument::SetSectorLink(std::int32_t entry, std::int32_t value, SectorKind kind)
{
    std::vector<std::int32_t>& table = Table(kind);
    // An out-of-range entry, such as a negative special value, is ignored.
    if (entry >= 0 && static_cast<std::size_t>(entry) < table.size())
        table[static_cast<std::size_t>(entry)] = value;
}

// Follows a chain; a link out of the table or a chain longer than the table (a loop) is
// refused.
int CCompoundDocument::CollectChain(std::int32_t start, SectorKind kind, std::vector<std::int32_t>& chain) const
{
    // A start of end-of-chain gives an empty chain and CD_DONE.
    chain.clear();
    const std::vector<std::int32_t>& table = Table(kind);
    std::int32_t sector = start;
    while (sector != SECTOR_END_OF_CHAIN)
    {
        // Any other negative link, a free mark included, refuses the chain, as does a chain longer
        // than the table, which must contain a loop.
        if (sector < 0 || static_cast<std::size_t>(sector) >= table.size() || chain.size() >= table.size())
            return CD_CORRUPT;
        chain.push_back(sector);
        sector = table[static_cast<std::size_t>(sector)];
    }
    return CD_DONE;
}

void CCompoundDocument::AdjustForRemovedSectors(const std::vector<std::int32_t>& sorted)
{
    // Every regular sector number stored outside the FAT drops by the count of removed sectors
    // below it.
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
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        DirectoryEntry* entry = m_entries[i].get();
        // The root's start and large streams' starts are regular sector numbers. Small streams'
        // starts are mini numbers, and storages' starts are left as they are.
        if (i == 0 || (entry->type == 2 && EntrySize(entry) >= MINI_STREAM_CUTOFF))
            lower(entry->startSector);
    }
    RenumberTable(m_fat, sorted);
}

int CCompoundDocument::RemoveRegularSectors(const std::vector<std::int32_t>& sectors)
{
    // Duplicates are dropped so that each removed sector is counted once by CountBelow.
    std::vector<std::int32_t> sorted(sectors);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.empty())
        return CD_DONE;
    if (sorted.front() < 0 || static_cast<std::size_t>(sorted.back()) >= m_fat.size())
        return CD_CORRUPT;
    // Everything is renumbered before the blocks are erased through m_file.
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
    // At least one FAT sector is kept, and a FAT sector goes only when the table's last 128
    // entries are all free.
    while (m_fatSectors.size() > 1 && TrailingFree(m_fat) >= kLinksPerSector)
    {
        m_fat.resize(m_fat.size() - kLinksPerSector);
        std::vector<std::int32_t> released(1, m_fatSectors.back());
        m_fatSectors.pop_back();
        // With one FAT sector fewer, fewer DIF sectors may be needed, and the last one is then
        // released too.
        if (DifSectorsFor(m_fatSectors.size()) < m_difSectors.size())
        {
            released.push_back(m_difSectors.back());
            m_difSectors.pop_back();
        }
        // The header follows the shortened lists before the renumbering.
        SyncHeaderSlots();
        // The removal renumbers everything and may leave another whole free sector at the end, so
        // the loop checks again.
        const int result = RemoveRegularSectors(released);
        if (result != CD_DONE)
            return result;
    }
    return CD_DONE;
}

int CCompoundDocument::FreeSectors(const std::vector<std::int32_t>& sectors, SectorKind kind)
{
    // Freed entries may lie below the hints, so both searches restart from 0.
    m_fatHint = 0;
    m_miniFatHint = 0;
    if (kind == Regular)
    {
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
    // The stream is padded to whole mini sectors: a size of 1000 gives 16 mini sectors, 1024
    // bytes.
    const std::uint32_t miniSectors = Blocks(stream.size(), MINI_SECTOR_SIZE);
    stream.resize(static_cast<std::size_t>(miniSectors) * MINI_SECTOR_SIZE, 0);
    std::vector<unsigned char> kept;
    kept.reserve(stream.size());
    for (std::uint32_t k = 0; k < miniSectors; ++k)
    {
        // Removed mini sectors are skipped. With 0..3 and 1 removed, mini sectors 0, 2 and 3 are
        // kept, 192 bytes.
        if (std::binary_search(sorted.begin(), sorted.end(), static_cast<std::int32_t>(k)))
            continue;
        kept.insert(kept.end(), stream.begin() + static_cast<std::ptrdiff_t>(k) * MINI_SECTOR_SIZE,
                    stream.begin() + static_cast<std::ptrdiff_t>(k + 1) * MINI_SECTOR_SIZE);
    }
    DirectoryEntry* root = m_entries[0].get();
    // Writing the shorter mini stream may free regular sectors through the regular path.
    result = WriteChain(kept.data(), static_cast<std::uint32_t>(kept.size()), root->startSector, Regular);
    if (result != CD_DONE)
        return result;
    // The root's size becomes a multiple of 64.
    root->size = static_cast<std::int32_t>(kept.size());

    // The mini FAT and small streams' starts are lowered like regular numbers: with mini sector 1
    // removed, a stream starting at 3 now starts at 2.
    RenumberTable(m_miniFat, sorted);
    for (std::size_t i = 1; i < m_entries.size(); ++i)
    {
        DirectoryEntry* entry = m_entries[i].get();
        if (entry->type == 2 && EntrySize(entry) < MINI_STREAM_CUTOFF && entry->startSector >= 0)
            entry->startSector -= CountBelow(sorted, entry->startSector);
    }

    std::vector<std::int32_t> released;
    // Each full run of 128 free entries at the end of the mini FAT releases the chain's last
    // sector; the chain is cut before that sector.
    while (m_header.miniFatSectorCount > 0 && TrailingFree(m_miniFat) >= kLinksPerSector)
    {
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
    if (kind == Regular)
    {
        // The buffer holds whole sectors, so it can be longer than an entry's size; callers trim
        // it.
        buffer.resize(chain.size() * SECTOR_SIZE);
        for (std::size_t i = 0; i < chain.size(); ++i)
        {
            const std::uint32_t block = static_cast<std::uint32_t>(chain[i]) + 1;
            // A sector past the file's end refuses the chain.
            if (block >= m_file.GetBlockCount())
                return CD_CORRUPT;
            if (!m_file.ReadBlock(block, buffer.data() + i * SECTOR_SIZE))
                return CD_FILE_ERROR;
        }
        return CD_DONE;
    }
    std::vector<unsigned char> stream;
    // Mini sectors are copied out of the mini stream at number × 64.
    result = ReadMiniStream(stream);
    if (result != CD_DONE)
        return result;
    buffer.resize(chain.size() * MINI_SECTOR_SIZE);
    for (std::size_t i = 0; i < chain.size(); ++i)
    {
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
    // A root with no chain is valid only when its size is 0.
    if (root->startSector == SECTOR_END_OF_CHAIN)
    {
        buffer.clear();
        return size == 0 ? CD_DONE : CD_CORRUPT;
    }
    const int result = ReadChain(root->startSector, buffer, Regular);
    if (result != CD_DONE)
        return result;
    // The chain must cover the root's size and is trimmed to it.
    if (buffer.size() < size)
        return CD_CORRUPT;
    buffer.resize(size);
    return CD_DONE;
}

// Writes data along the chain of start, lengthening or shortening it; start follows the
// chain (it is the stored start sector itself, so that renumbering reaches it).
int CCompoundDocument::WriteChain(const unsigned char* data, std::uint32_t length, std::int32_t& start, SectorKind kind)
{
    // With no data and no chain there is nothing to do.
    if (length == 0 && start == SECTOR_END_OF_CHAIN)
        return CD_DONE;
    std::vector<std::int32_t> chain;
    int result;

    if (kind == Regular)
    {
        if ((result = CollectChain(start, Regular, chain)) != CD_DONE)
            return result;
        const std::uint32_t needed = Blocks(length, SECTOR_SIZE);
        // A chain longer than needed is cut after its needed sectors, and the tail is freed.
        if (chain.size() > needed)
        {
            std::vector<std::int32_t> tail(chain.begin() + needed, chain.end());
            if (needed == 0)
                start = SECTOR_END_OF_CHAIN;
            else
                SetSectorLink(chain[needed - 1], SECTOR_END_OF_CHAIN, Regular);
            if ((result = FreeSectors(tail, Regular)) != CD_DONE)
                return result;
            // Freeing renumbers sectors, including start when it is a stored field, so the chain
            // is collected again.
            if ((result = CollectChain(start, Regular, chain)) != CD_DONE)
                return result;
        }
        // Each added sector is linked after the current last one, or becomes start when the chain
        // is empty.
        while (chain.size() < needed)
        {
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
        // Example: 1800 bytes on the chain 7, 8, 9, 12 gives whole = 3. Sectors 7–9 go out in one
        // 3-block write, and sector 12 takes the last 264 bytes padded with zeros.
        for (std::uint32_t i = 0; i < whole;)
        {
            std::uint32_t run = 1;
            while (i + run < whole && chain[i + run] == chain[i] + static_cast<std::int32_t>(run))
                ++run;
            if (!m_file.WriteBlocks(static_cast<std::uint32_t>(chain[i]) + 1,
                                    data + static_cast<std::size_t>(i) * SECTOR_SIZE, run))
                return CD_FILE_ERROR;
            i += run;
        }
        if (whole < needed)
        {
            std::vector<unsigned char> block(SECTOR_SIZE, 0);
            std::memcpy(block.data(), data + static_cast<std::size_t>(whole) * SECTOR_SIZE,
                        length - whole * SECTOR_SIZE);
            if (!m_file.WriteBlock(static_cast<std::uint32_t>(chain[whole]) + 1, block.data()))
                return CD_FILE_ERROR;
        }
        return CD_DONE;
    }

    DirectoryEntry* root = m_entries[0].get();
    // A root that claims data but has no chain refuses the write.
    if (root->startSector == SECTOR_END_OF_CHAIN && root->size != 0)
        return CD_CORRUPT;
    // A first regular sector is taken so that the mini stream has a chain to read and extend.
    if (length > 0 && root->startSector == SECTOR_END_OF_CHAIN)
    {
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
    if (chain.size() > needed)
    {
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
    // The whole mini stream is read, patched in memory, and then written back.
    if ((result = ReadMiniStream(stream)) != CD_DONE)
        return result;
    while (chain.size() < needed)
    {
        std::int32_t sector = 0;
        if ((result = AllocateSector(Mini, sector)) != CD_DONE)
            return result;
        if (chain.empty())
            start = sector;
        else
            SetSectorLink(chain.back(), sector, Mini);
        chain.push_back(sector);
    }
    for (std::uint32_t i = 0; i < needed; ++i)
    {
        const std::size_t offset = static_cast<std::size_t>(chain[i]) * MINI_SECTOR_SIZE;
        // A mini sector past the stream's end grows the stream, with zeros in between.
        if (stream.size() < offset + MINI_SECTOR_SIZE)
            stream.resize(offset + MINI_SECTOR_SIZE, 0);
        // Example: 100 bytes give pieces of 64 and 36; the last mini sector's other 28 bytes keep
        // the stream's earlier content.
        const std::uint32_t piece = std::min(MINI_SECTOR_SIZE, length - i * MINI_SECTOR_SIZE);
        std::memcpy(stream.data() + offset, data + i * MINI_SECTOR_SIZE, piece);
    }
    // The root's size becomes the stream's length, which covers the highest mini sector in use.
    root->size = static_cast<std::int32_t>(stream.size());
    // Writing through the root's startSector reference lets the regular path lengthen or shorten
    // the mini stream's chain.
    return WriteChain(stream.data(), static_cast<std::uint32_t>(stream.size()), root->startSector, Regular);
}
