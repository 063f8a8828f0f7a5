#include "CompoundDocument.h"

// Interface first; the container follows.
CCompoundDocument::FileHeader::FileHeader() {}
CCompoundDocument::DirectoryEntry::DirectoryEntry() {}
CCompoundDocument::EntryNode::EntryNode(EntryNode* p, DirectoryEntry* e, int i) : parent(p), entry(e), index(i) {}
CCompoundDocument::EntryNode::~EntryNode() {}
CCompoundDocument::CCompoundDocument() : m_current(nullptr) {}
CCompoundDocument::~CCompoundDocument() {}
bool CCompoundDocument::Create(const char*) { return false; }
bool CCompoundDocument::Create(const wchar_t*) { return false; }
bool CCompoundDocument::Open(const char*, int) { return false; }
bool CCompoundDocument::Open(const wchar_t*, int) { return false; }
bool CCompoundDocument::Close() { return m_file.Close(); }
bool CCompoundDocument::IsOpen() const { return m_file.IsOpen(); }
int CCompoundDocument::ChangeStorage(const wchar_t*) { return CD_NOT_OPEN; }
int CCompoundDocument::ChangeStorage(const char*) { return CD_NOT_OPEN; }
int CCompoundDocument::MakeStorage(const wchar_t*) { return CD_NOT_OPEN; }
int CCompoundDocument::MakeStorage(const char*) { return CD_NOT_OPEN; }
int CCompoundDocument::MakeStream(const wchar_t*) { return CD_NOT_OPEN; }
int CCompoundDocument::MakeStream(const char*) { return CD_NOT_OPEN; }
int CCompoundDocument::RemoveStorage(const wchar_t*) { return CD_NOT_OPEN; }
int CCompoundDocument::RemoveStorage(const char*) { return CD_NOT_OPEN; }
int CCompoundDocument::RemoveStorageTree(const wchar_t*) { return CD_NOT_OPEN; }
int CCompoundDocument::RemoveStorageTree(const char*) { return CD_NOT_OPEN; }
int CCompoundDocument::ListStorage(std::vector<std::wstring>&, const wchar_t*) { return CD_NOT_OPEN; }
int CCompoundDocument::GetCurrentPath(std::wstring&) { return CD_NOT_OPEN; }
int CCompoundDocument::GetCurrentPath(std::string&) { return CD_NOT_OPEN; }
int CCompoundDocument::WriteStream(const wchar_t*, const void*, std::size_t) { return CD_NOT_OPEN; }
int CCompoundDocument::WriteStream(const char*, const void*, std::size_t) { return CD_NOT_OPEN; }
int CCompoundDocument::WriteStream(const wchar_t*, const std::vector<unsigned char>&) { return CD_NOT_OPEN; }
int CCompoundDocument::WriteStream(const char*, const std::vector<unsigned char>&) { return CD_NOT_OPEN; }
int CCompoundDocument::WriteStream(const wchar_t*, const std::vector<char>&) { return CD_NOT_OPEN; }
int CCompoundDocument::WriteStream(const char*, const std::vector<char>&) { return CD_NOT_OPEN; }
int CCompoundDocument::ReadStream(const wchar_t*, std::vector<unsigned char>&) { return CD_NOT_OPEN; }
int CCompoundDocument::ReadStream(const char*, std::vector<unsigned char>&) { return CD_NOT_OPEN; }
int CCompoundDocument::ReadStream(const wchar_t*, std::vector<char>&) { return CD_NOT_OPEN; }
int CCompoundDocument::ReadStream(const char*, std::vector<char>&) { return CD_NOT_OPEN; }
int CCompoundDocument::ReadStream(const wchar_t*, void*, std::size_t) { return CD_NOT_OPEN; }
int CCompoundDocument::ReadStream(const char*, void*, std::size_t) { return CD_NOT_OPEN; }
int CCompoundDocument::GetStreamSize(const wchar_t*, std::uint32_t&) { return CD_NOT_OPEN; }
int CCompoundDocument::GetStreamSize(const char*, std::uint32_t&) { return CD_NOT_OPEN; }
int CCompoundDocument::RemoveStream(const wchar_t*) { return CD_NOT_OPEN; }
int CCompoundDocument::RemoveStream(const char*) { return CD_NOT_OPEN; }
