#pragma once
// Files in the Compound File Binary format, version 3 (OLE2 structured storage): 512-byte
// sectors, 64-byte mini sectors, FAT and mini FAT, a directory of storages and streams.
// The file never holds a free sector: new sectors are taken at its end and sectors no longer
// needed are cut out, every stored sector number above them being lowered.
//
// Paths use "\" as separator; one that begins with "\" starts at the root, any other at the
// current storage; "." is the current storage, ".." its parent. Every operation that takes a
// path has a wide and an 8-bit form; 8-bit stream paths are Windows-1250, 8-bit file names
// are given to the file system unchanged and wide ones are opened by their wide name.
// Entry names that differ only in letter case are one name.

#include "BlockFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCompoundDocument
{
public:
    // Results of the directory and stream operations.
    enum
    {
        CD_DONE = 1,
        CD_EMPTY_NAME = -1,       // the path's last name is empty
        CD_NO_STORAGE = -2,       // a storage on the path (or the one to remove) does not exist
        CD_NOT_EMPTY = -3,        // the storage to remove is not empty
        CD_NO_STREAM = -4,        // the stream does not exist
        CD_NAME_TOO_LONG = -5,    // a name longer than 31 characters
        CD_DUPLICATE_NAME = -6,   // the storage already holds an entry of that name
        CD_FILE_ERROR = -7,       // a block could not be read or written, or the file is read-only
        CD_BAD_PATH = -8,         // no path, or an 8-bit path that does not convert
        CD_TOO_LARGE = -9,        // the file would pass the sectors it can number (4 GB)
        CD_CORRUPT = -10,         // the file's tables or chains do not hold together
        CD_NOT_OPEN = -11,        // no file is open
        CD_BUFFER_TOO_SMALL = -12 // the caller's buffer cannot hold the stream
    };

    static constexpr std::int32_t SECTOR_FREE = -1;
    static constexpr std::int32_t SECTOR_END_OF_CHAIN = -2;
    static constexpr std::int32_t SECTOR_FAT = -3;
    static constexpr std::int32_t SECTOR_DIF = -4;
    static constexpr std::uint32_t MINI_STREAM_CUTOFF = 4096;
    static constexpr std::uint32_t SECTOR_SIZE = 512;
    static constexpr std::uint32_t MINI_SECTOR_SIZE = 64;
    static constexpr int DIF_SLOTS = 109;
    // FAT sector numbers a DIF sector holds; its last word links the next DIF sector.
    static constexpr std::uint32_t FAT_SECTORS_PER_DIF = 127;
    // A file of more sectors (4 GB) is refused: block numbers and stream sizes must stay
    // within 32 bits.
    static constexpr std::uint32_t MAX_SECTORS = 0x800000;
    static constexpr std::size_t MAX_NAME_LENGTH = 31;

    CCompoundDocument();
    ~CCompoundDocument();
    CCompoundDocument(const CCompoundDocument&) = delete;
    CCompoundDocument& operator=(const CCompoundDocument&) = delete;

    // File: a new file holds the header, one FAT sector and one directory sector.
    bool Create(const char* path);
    bool Create(const wchar_t* path);
    // mode: CBlockFile::modeRead and/or CBlockFile::modeWrite. False when the file does not
    // open or is not a well-formed version 3 compound file.
    bool Open(const char* path, int mode = CBlockFile::modeRead | CBlockFile::modeWrite);
    bool Open(const wchar_t* path, int mode = CBlockFile::modeRead | CBlockFile::modeWrite);
    bool Close();
    bool IsOpen() const;

    // Directory.
    int ChangeStorage(const wchar_t* path);
    int ChangeStorage(const char* path);
    int MakeStorage(const wchar_t* path);
    int MakeStorage(const char* path);
    int MakeStream(const wchar_t* path);
    int MakeStream(const char* path);
    int RemoveStorage(const wchar_t* path);
    int RemoveStorage(const char* path);
    int RemoveStorageTree(const wchar_t* path);
    int RemoveStorageTree(const char* path);
    // Names of the children of the storage of path (the current one when path is null), in
    // name order.
    int ListStorage(std::vector<std::wstring>& names, const wchar_t* path = nullptr);
    int GetCurrentPath(std::wstring& path);
    int GetCurrentPath(std::string& path);

    // Streams: below 4096 bytes in the mini stream, from 4096 bytes in regular sectors.
    int WriteStream(const wchar_t* path, const void* data, std::size_t length);
    int WriteStream(const char* path, const void* data, std::size_t length);
    int WriteStream(const wchar_t* path, const std::vector<unsigned char>& data);
    int WriteStream(const char* path, const std::vector<unsigned char>& data);
    int WriteStream(const wchar_t* path, const std::vector<char>& data);
    int WriteStream(const char* path, const std::vector<char>& data);
    // "\" reads the mini stream itself.
    int ReadStream(const wchar_t* path, std::vector<unsigned char>& data);
    int ReadStream(const char* path, std::vector<unsigned char>& data);
    int ReadStream(const wchar_t* path, std::vector<char>& data);
    int ReadStream(const char* path, std::vector<char>& data);
    int ReadStream(const wchar_t* path, void* buffer, std::size_t capacity);
    int ReadStream(const char* path, void* buffer, std::size_t capacity);
    int GetStreamSize(const wchar_t* path, std::uint32_t& size);
    int GetStreamSize(const char* path, std::uint32_t& size);
    int RemoveStream(const wchar_t* path);
    int RemoveStream(const char* path);

    // The images (CompoundDocumentImages.cpp).
    struct FileHeader
    {
        unsigned char signature[8];
        unsigned char classId[16];
        std::uint16_t minorVersion;
        std::uint16_t majorVersion;
        std::uint16_t byteOrder;
        std::uint16_t sectorShift;
        std::uint32_t miniSectorShift; // with the reserved half-word above it
        unsigned char reserved[4];
        std::uint32_t directorySectorCount;
        std::uint32_t fatSectorCount;
        std::int32_t firstDirectorySector;
        std::uint32_t transactionSignature;
        std::uint32_t miniStreamCutoff;
        std::int32_t firstMiniFatSector;
        std::uint32_t miniFatSectorCount;
        std::int32_t firstDifSector;
        std::uint32_t difSectorCount;
        std::int32_t difSlots[109];
        std::uint32_t sectorSize;
        std::uint32_t miniSectorSize;

        FileHeader();
        void ComputeSectorSizes();
        void Write(unsigned char* image) const; // 512 bytes
        void Read(const unsigned char* image);
    };

    struct DirectoryEntry
    {
        char16_t name[32];
        std::uint16_t nameLength; // bytes, terminator included
        std::uint8_t type;        // 1 storage, 2 stream, 5 root
        std::uint8_t colour;
        std::int32_t leftSibling;
        std::int32_t rightSibling;
        std::int32_t child;
        unsigned char classId[16];
        std::uint32_t stateBits;
        std::uint32_t creationTime[2];
        std::uint32_t modificationTime[2];
        std::int32_t startSector;
        std::int32_t size;

        DirectoryEntry();
        void Write(unsigned char* image) const; // 128 bytes
        void Read(const unsigned char* image);
        std::u16string Name() const;
    };

    struct EntryNode
    {
        EntryNode* parent;
        DirectoryEntry* entry;
        int index;
        std::vector<std::unique_ptr<EntryNode>> children;

        EntryNode(EntryNode* parent, DirectoryEntry* entry, int index);
        ~EntryNode();
        EntryNode* FindByIndex(int index);
    };

private:
    enum SectorKind
    {
        Regular,
        Mini
    };

    // Life of the file and streams at paths (CompoundDocument.cpp).
    bool StartNewFile();
    bool LoadOpenedFile(int mode);
    int WriteStreamAt(const std::u16string& path, const unsigned char* data, std::size_t length);
    int ReadStreamAt(const std::u16string& path, std::vector<unsigned char>& data);
    int GetStreamSizeAt(const std::u16string& path, std::uint32_t& size);
    int CheckOpen() const;
    int CheckWritable() const;

    // Header, sector tables and the chains through them (CompoundDocumentTables.cpp).
    bool LoadHeader();
    bool LoadSectorTables();
    bool WriteHeader();
    bool WriteSectorTables();
    int Save();
    int AllocateSector(SectorKind kind, std::int32_t& sector);
    int GrowSectorTable(SectorKind kind);
    void SetSectorLink(std::int32_t entry, std::int32_t value, SectorKind kind);
    int CollectChain(std::int32_t start, SectorKind kind, std::vector<std::int32_t>& chain) const;
    int FreeSectors(const std::vector<std::int32_t>& sectors, SectorKind kind);
    int RemoveRegularSectors(const std::vector<std::int32_t>& sectors);
    void AdjustForRemovedSectors(const std::vector<std::int32_t>& sectors);
    int ShrinkFat();
    std::uint32_t DifSectorsFor(std::uint64_t fatSectors) const;
    void SyncHeaderSlots();
    bool HasRoomFor(std::uint64_t extraSectors) const;
    std::uint32_t UsedSectorCount() const;
    std::vector<std::int32_t>& Table(SectorKind kind) { return kind == Regular ? m_fat : m_miniFat; }
    const std::vector<std::int32_t>& Table(SectorKind kind) const { return kind == Regular ? m_fat : m_miniFat; }
    int WriteChain(const unsigned char* data, std::uint32_t length, std::int32_t& start, SectorKind kind);
    int ReadChain(std::int32_t start, std::vector<unsigned char>& buffer, SectorKind kind);
    int ReadMiniStream(std::vector<unsigned char>& buffer);

    // Directory: entries, the tree of nodes, paths (CompoundDocumentDirectory.cpp).
    int LoadDirectory();
    int CheckStreamChains() const;
    int WriteDirectory();
    int ChangeStorageTo(const std::u16string& path);
    EntryNode* FindEntry(const std::u16string& path);
    EntryNode* FindChild(EntryNode* node, const std::u16string& name) const;
    int MakeEntry(const std::u16string& path, std::uint8_t type);
    EntryNode* AddEntry(EntryNode* storage, const std::u16string& name, std::uint8_t type, int& result);
    void LinkChildren(EntryNode* node);
    void LinkAllChildren();
    void ShiftEntryIndices(int from, int delta);
    bool IsInside(const EntryNode* node, const EntryNode* ancestor) const;
    void RemoveNode(EntryNode* node);
    int RemoveStorageAt(const std::u16string& path);
    int RemoveStorageTreeAt(const std::u16string& path);
    int RemoveStreamAt(const std::u16string& path);
    std::u16string CurrentPath() const;
    static bool CompareEntryNames(const std::u16string& a, const std::u16string& b);
    static void SplitPath(const std::u16string& path, std::u16string& parent, std::u16string& last, bool& hasParent);

    std::vector<unsigned char> m_block;
    CBlockFile m_file;
    FileHeader m_header;
    std::vector<std::int32_t> m_fat;
    std::vector<std::int32_t> m_miniFat;
    // Every FAT sector in FAT order: the header's slots name the first 109, the DIF
    // sectors (chained from the header) the rest.
    std::vector<std::int32_t> m_fatSectors;
    std::vector<std::int32_t> m_difSectors;
    std::unique_ptr<EntryNode> m_root;
    EntryNode* m_current;
    std::vector<std::unique_ptr<DirectoryEntry>> m_entries;
    bool m_readOnly;
    std::size_t m_fatHint;
    std::size_t m_miniFatHint;
};
