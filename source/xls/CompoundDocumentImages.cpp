// The images of the header (512 bytes) and of a directory entry (128 bytes): fields
// encoded and decoded little-endian, field by field.
#include "CompoundDocumentParts.h"

#include "LittleEndian.h"

#include <algorithm>
#include <cstring>

using namespace CompoundFileParts;

// The defaults describe a fresh version-3 file: one FAT sector at sector 0 (difSlots[0]), the
// directory at sector 1, and no mini FAT or DIF sectors.
CCompoundDocument::FileHeader::FileHeader()
    : minorVersion(0x003B), majorVersion(3), byteOrder(0xFFFE), sectorShift(9), miniSectorShift(6),
      directorySectorCount(0), fatSectorCount(1), firstDirectorySector(1), transactionSignature(0),
      miniStreamCutoff(MINI_STREAM_CUTOFF), firstMiniFatSector(SECTOR_END_OF_CHAIN), miniFatSectorCount(0),
      firstDifSector(SECTOR_END_OF_CHAIN), difSectorCount(0), sectorSize(0), miniSectorSize(0)
{
    std::memcpy(signature, kSignature, sizeof(signature));
    std::memset(classId, 0, sizeof(classId));
    std::memset(reserved, 0, sizeof(reserved));
    difSlots[0] = 0;
    // The remaining header slots name no FAT sector.
    for (int i = 1; i < DIF_SLOTS; ++i)
        difSlots[i] = SECTOR_FREE;
    // The derived sizes follow the shifts: 9 gives 512 and 6 gives 64.
    ComputeSectorSizes();
}

void CCompoundDocument::FileHeader::ComputeSectorSizes()
{
    // Shifts are capped at 31 so that 1u << shift stays defined for any value read from a file.
    // miniSectorShift is held 32 bits wide, so only its low 16 bits are taken as the shift.
    const unsigned shift = sectorShift < 31 ? sectorShift : 31;
    const unsigned miniShift = (miniSectorShift & 0xFFFF) < 31 ? (miniSectorShift & 0xFFFF) : 31;
    sectorSize = 1u << shift;
    miniSectorSize = 1u << miniShift;
}

void CCompoundDocument::FileHeader::Write(unsigned char* image) const
{
    // Fixed offsets of the 512-byte image. The slots start at 76 and fill it exactly: 76 + 4 × 109
    // = 512.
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

// Values are taken as stored, with no checking here; LoadHeader checks them afterwards.
void CCompoundDocument::FileHeader::Read(const unsigned char* image)
{
    ReadLittleEndianBytes(image, 0, signature, 8);
    ReadLittleEndianBytes(image, 8, classId, 16);
    minorVersion = ReadLittleEndian<std::uint16_t>(image, 24);
    majorVersion = ReadLittleEndian<std::uint16_t>(image, 26);
    byteOrder = ReadLittleEndian<std::uint16_t>(image, 28);
    sectorShift = ReadLittleEndian<std::uint16_t>(image, 30);
    // This 32-bit read also takes the two bytes after the shift, which is why readers mask it with
    // 0xFFFF.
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
    // The derived sizes are recomputed so they match the shifts just read.
    ComputeSectorSizes();
}

// A new entry has type 0, no links, no sectors and size 0; the caller sets its name and type.
CCompoundDocument::DirectoryEntry::DirectoryEntry()
    : nameLength(0), type(0), colour(1), leftSibling(kNoEntry), rightSibling(kNoEntry), child(kNoEntry), stateBits(0),
      startSector(SECTOR_END_OF_CHAIN), size(0)
{
    std::memset(name, 0, sizeof(name));
    std::memset(classId, 0, sizeof(classId));
    creationTime[0] = creationTime[1] = 0;
    modificationTime[0] = modificationTime[1] = 0;
}

void CCompoundDocument::DirectoryEntry::Write(unsigned char* image) const
{
    // The name is 32 UTF-16 units, 64 bytes at offsets 0–63, with its byte length at 64.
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
    // The last 4 bytes are always written as zero, and Read does not keep them.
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
    // size is stored signed; EntrySize reinterprets it as unsigned.
    size = ReadLittleEndian<std::int32_t>(image, 120);
}

std::u16string CCompoundDocument::DirectoryEntry::Name() const
{
    // Stops at the first zero unit or at 32 units, so an unterminated name yields all 32;
    // LoadDirectory refuses such names.
    std::size_t length = 0;
    while (length < 32 && name[length] != 0)
        ++length;
    return std::u16string(name, name + length);
}
