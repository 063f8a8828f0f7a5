// Cells as values (copies, moves, assignments of every kind) and the cells of a loaded
// workbook, which share the loaded texts with the workbook.
#include "XlsWorkbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::u16string Wide(const char16_t* text)
{
    // A null pointer becomes the marker text, since building a std::u16string from null is
    // undefined, and the marker keeps a missing text distinct from an empty one.
    return text ? std::u16string(text) : std::u16string(u"<null>");
}
std::string Narrow(const char* text)
{
    return text ? std::string(text) : std::string("<null>");
}

// What a cell shows through its accessors, in one comparable text.
std::string Describe(const CXlsCell& cell)
{
    // Turns each kind into one string, so two cells compare with a single EXPECT_EQ and a failure
    // prints both sides.
    switch (cell.ValueKind())
    {
    case CXlsCell::kindInt:
        return "int " + std::to_string(cell.GetInt());
    case CXlsCell::kindDouble: {
        double value = 0;
        cell.GetDouble(value);
        // The double is compared through its bit pattern, so NaN payloads and the sign of zero
        // count; compared as a double, a NaN would never equal itself.
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return "double " + std::to_string(bits);
    }
    case CXlsCell::kindText:
        // The length is part of the description, so a copy that keeps the characters but loses the
        // stored length still differs.
        return "text " + Narrow(cell.TextPointer()) + " " + std::to_string(cell.TextLength());
    case CXlsCell::kindWideText: {
        std::string out = "wide ";
        // Each UTF-16 unit is printed as its number followed by a dot, so non-ASCII units show
        // unambiguously in a failure message.
        for (char16_t unit : Wide(cell.WideTextPointer()))
            out += std::to_string(unit) + ".";
        return out + " " + std::to_string(cell.TextLength());
    }
    default:
        return "empty";
    }
}

// Pairs a label with a function that puts one kind of value into a cell; the lambdas have no
// captures, so they convert to the plain function pointer.
struct CellCase
{
    const char* name;
    void (*fill)(CXlsCell&);
};

// One case per value kind, plus a NaN bit pattern; the copy test runs every pair of them as source
// and target.
const CellCase kCells[] = {
    {"empty", [](CXlsCell&) {}},
    {"int", [](CXlsCell& c) { c.SetInt(-123456); }},
    {"double", [](CXlsCell& c) { c.SetDouble(2.25); }},
    // A signalling NaN's pattern: copies keep its bits.
    {"nan bits", [](CXlsCell& c) { c.SetDouble(static_cast<uint64_t>(0x7FF0000000000001ull)); }},
    {"text", [](CXlsCell& c) { c.SetText("Warto\x9C\xE6 netto"); }},
    {"wide", [](CXlsCell& c) { c.SetWideText(u"Zażółć gęślą jaźń"); }},
};
} // namespace

TEST(XlsCellValues, CopiesMovesAndAssignmentsKeepEveryKind)
{
    for (const CellCase& from : kCells)
    {
        CXlsCell original;
        from.fill(original);
        const std::string expected = Describe(original);

        // Copy construction; for 8-bit text the check below also requires separate storage.
        CXlsCell copy(original);
        EXPECT_EQ(Describe(copy), expected) << from.name;
        // Runs only when the source holds 8-bit text; wide text is compared by content alone.
        if (original.TextPointer())
        {
            EXPECT_NE(copy.TextPointer(), original.TextPointer()) << from.name << ": a copy holds its own text";
        }
        // The moved-from copy is not inspected afterwards, only what the new cell received.
        CXlsCell moved(std::move(copy));
        EXPECT_EQ(Describe(moved), expected) << from.name;

        // Every target kind, so an assignment must first let go of whatever the target held, text
        // included.
        for (const CellCase& to : kCells)
        {
            CXlsCell target;
            to.fill(target);
            target = original;
            EXPECT_EQ(Describe(target), expected) << to.name << " = " << from.name;
            CXlsCell other;
            to.fill(other);
            // The target is moved away after its copy assignment, so move-assignment is also
            // tested onto every kind.
            other = std::move(target);
            EXPECT_EQ(Describe(other), expected) << to.name << " = move " << from.name;
        }
        // Self-assignment goes through a reference; a cell that released its text before copying
        // would read freed storage here.
        CXlsCell& self = original;
        original = self;
        EXPECT_EQ(Describe(original), expected) << from.name << ": assigned to itself";
    }
}

// Passing a pointer into the cell's own current text requires the new text to be taken before the
// old one is released.
TEST(XlsCellValues, ACellTakesItsOwnTextAgain)
{
    CXlsCell cell;
    cell.SetText("Ściana zewnętrzna");
    cell.SetText(cell.TextPointer() + 2);
    EXPECT_EQ(Narrow(cell.TextPointer()), std::string("Ściana zewnętrzna").substr(2));
    cell.SetWideText(u"ab\U0001F600c");
    // The +1 skips 'a'; the emoji takes two UTF-16 units, so "b", two surrogates and "c" give a
    // TextLength of 4, which shows that the length counts units, not characters.
    cell.SetWideText(cell.WideTextPointer() + 1);
    EXPECT_EQ(Wide(cell.WideTextPointer()), u"b\U0001F600c");
    EXPECT_EQ(cell.TextLength(), 4);
}

namespace
{
// A stream of two sheets whose texts repeat, ASCII and Polish, with numbers between.
std::vector<unsigned char> RepeatingTextsStream()
{
    // Column 0 alternates "szt" on even rows with "m2" on odd ones, column 1 repeats one wide
    // text, and column 3 cycles through 26 endings.
    CXlsWorkbook workbook;
    workbook.CreateNew(2);
    for (int r = 0; r < 200; ++r)
    {
        CXlsWorksheet* sheet = workbook.SheetAt(0);
        sheet->CellAt(r, 0)->SetText(r % 2 ? "m2" : "szt");
        sheet->CellAt(r, 1)->SetWideText(u"Pow. łączna");
        sheet->CellAt(r, 2)->SetDouble(r * 0.5);
        sheet->CellAt(r, 3)->SetWideText(
            (u"wiersz ż" + std::u16string(1, static_cast<char16_t>(u'A' + r % 26))).c_str());
    }
    workbook.SheetAt(1)->CellAt(3, 2)->SetWideText(std::u16string(40000, u'ł').c_str()); // cut on load
    std::vector<unsigned char> stream;
    workbook.BuildWorkbookStream(stream);
    return stream;
}
} // namespace

TEST(XlsLoadedCells, RepeatedTextsAreHeldOnceAndSurviveSavesAndEdits)
{
    const std::vector<unsigned char> stream = RepeatingTextsStream();
    ASSERT_FALSE(stream.empty());
    CXlsWorkbook loaded;
    ASSERT_TRUE(loaded.LoadFromStream(stream.data(), stream.size()));
    CXlsWorksheet* sheet = loaded.SheetAt(0);
    // Equal pointers mean that cells loaded from the same shared string point at one stored copy;
    // rows 0 and 199 hold the same column-1 text.
    EXPECT_EQ(sheet->CellAt(0, 1)->WideTextPointer(), sheet->CellAt(199, 1)->WideTextPointer())
        << "a repeated text is held once";
    // Rows 0 and 198 are both even, so both hold "szt".
    EXPECT_EQ(sheet->CellAt(0, 0)->TextPointer(), sheet->CellAt(198, 0)->TextPointer());
    // The 40000 units written come back as 32767.
    EXPECT_EQ(loaded.SheetAt(1)->CellAt(3, 2)->TextLength(), 32767);

    // A save builds its table of strings anew; the loaded texts stay where they are.
    std::vector<unsigned char> saved;
    // Building twice and comparing the results shows that one save leaves nothing behind that
    // changes the next.
    ASSERT_TRUE(loaded.BuildWorkbookStream(saved));
    std::vector<unsigned char> again;
    ASSERT_TRUE(loaded.BuildWorkbookStream(again));
    EXPECT_EQ(saved, again);
    EXPECT_EQ(Wide(sheet->CellAt(57, 3)->WideTextPointer()), u"wiersz żF");
    EXPECT_EQ(Narrow(sheet->CellAt(57, 0)->TextPointer()), "m2");

    // Cells take each other's texts, copies leave with theirs.
    sheet->CellAt(1, 1)->SetText(sheet->CellAt(0, 0)->TextPointer());
    sheet->CellAt(0, 0)->Clear();
    // Taken before (2,1) is overwritten, so the copy must keep the text that cell had.
    const CXlsCell copy = *sheet->CellAt(2, 1);
    *sheet->CellAt(2, 1) = *sheet->CellAt(5, 3);
    EXPECT_EQ(Narrow(sheet->CellAt(1, 1)->TextPointer()), "szt");
    EXPECT_EQ(Wide(copy.WideTextPointer()), u"Pow. łączna");
    EXPECT_EQ(Wide(sheet->CellAt(2, 1)->WideTextPointer()), u"wiersz żF");
    // (3,1) held the same loaded text as (2,1) and must be unaffected by the assignment to (2,1).
    EXPECT_EQ(Wide(sheet->CellAt(3, 1)->WideTextPointer()), u"Pow. łączna");
    ASSERT_TRUE(loaded.BuildWorkbookStream(saved));
    CXlsWorkbook reloaded;
    ASSERT_TRUE(reloaded.LoadFromStream(saved.data(), saved.size()));
    // After a save and a reload, the cleared cell stays empty and the edits persist.
    EXPECT_EQ(reloaded.SheetAt(0)->CellAt(0, 0)->ValueKind(), CXlsCell::kindEmpty);
    EXPECT_EQ(Narrow(reloaded.SheetAt(0)->CellAt(1, 1)->TextPointer()), "szt");
    EXPECT_EQ(Wide(reloaded.SheetAt(0)->CellAt(2, 1)->WideTextPointer()), u"wiersz żF");
    // 199 * 0.5 = 99.5 is exact in binary, so == is fine here.
    EXPECT_EQ(reloaded.SheetAt(0)->CellAt(199, 2)->GetDouble(), 99.5);
}

TEST(XlsLoadedCells, CellsCopiedFromALoadedWorkbookOutliveIt)
{
    const std::vector<unsigned char> stream = RepeatingTextsStream();
    std::vector<CXlsCell> kept;
    {
        // Held by unique_ptr so the workbook is destroyed at the closing brace, before the kept
        // cells are read.
        auto loaded = std::make_unique<CXlsWorkbook>();
        ASSERT_TRUE(loaded->LoadFromStream(stream.data(), stream.size()));
        // push_back copies the cell, so the kept copy must stay valid after the workbook that held
        // its text is gone.
        kept.push_back(*loaded->SheetAt(0)->CellAt(4, 0));
        kept.push_back(*loaded->SheetAt(0)->CellAt(4, 1));
        CXlsCell assigned;
        assigned = *loaded->SheetAt(0)->CellAt(4, 3);
        kept.push_back(assigned);
        // A load of another stream lets the first load's texts go.
        CXlsWorkbook small;
        small.CreateNew(1);
        small.SheetAt(0)->CellAt(0, 0)->SetWideText(u"inny ł");
        std::vector<unsigned char> other;
        ASSERT_TRUE(small.BuildWorkbookStream(other));
        // Copied just before the same workbook loads another stream, so even the newest copy has
        // to outlive that reload.
        kept.push_back(*loaded->SheetAt(0)->CellAt(6, 3));
        // Loading into an already loaded workbook replaces its sheets, as the next line's check on
        // the new text shows.
        ASSERT_TRUE(loaded->LoadFromStream(other.data(), other.size()));
        EXPECT_EQ(Wide(loaded->SheetAt(0)->CellAt(0, 0)->WideTextPointer()), u"inny ł");
    }
    // Row 4 is even, so "szt"; column 3 of row 4 ends in 'E' and of row 6 in 'G'.
    EXPECT_EQ(Narrow(kept[0].TextPointer()), "szt");
    EXPECT_EQ(Wide(kept[1].WideTextPointer()), u"Pow. łączna");
    EXPECT_EQ(Wide(kept[2].WideTextPointer()), u"wiersz żE");
    EXPECT_EQ(Wide(kept[3].WideTextPointer()), u"wiersz żG");
}

namespace
{
// The records of a stream, each as its bytes.
std::vector<std::vector<unsigned char>> Records(const std::vector<unsigned char>& stream)
{
    std::vector<std::vector<unsigned char>> out;
    // Each element keeps header and data together, so Join of the unchanged list gives back the
    // original stream.
    for (size_t at = 0; at + 4 <= stream.size();)
    {
        const size_t size = 4u + (stream[at + 2] | stream[at + 3] << 8);
        out.emplace_back(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + size));
        at += size;
    }
    return out;
}

int TypeOf(const std::vector<unsigned char>& record)
{
    // The type is the header's first two bytes, little-endian.
    return record[0] | record[1] << 8;
}

// Concatenates the records in order; this is the inverse of Records for a well-formed stream.
std::vector<unsigned char> Join(const std::vector<std::vector<unsigned char>>& records)
{
    std::vector<unsigned char> out;
    for (const auto& record : records)
        out.insert(out.end(), record.begin(), record.end());
    return out;
}
} // namespace

TEST(XlsLoadedCells, WhereTheSheetStatesItsDimensions)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    for (int r = 0; r < 70; ++r)
    {
        workbook.SheetAt(0)->CellAt(r, 0)->SetInt(r);
        workbook.SheetAt(0)->CellAt(r, 2)->SetWideText(u"ściana");
    }
    std::vector<unsigned char> stream;
    ASSERT_TRUE(workbook.BuildWorkbookStream(stream));
    const auto records = Records(stream);
    size_t dimensions = 0, window = 0;
    // Keeps the last position of each type; a one-sheet workbook has one of each.
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (TypeOf(records[i]) == 0x0200)
            dimensions = i;
        if (TypeOf(records[i]) == 0x023E)
            window = i;
    }
    // Both indices start at 0, so 0 here means the record was not found.
    ASSERT_GT(dimensions, 0u);
    ASSERT_GT(window, dimensions);

    // After the cells instead of before them: the cells load as well.
    auto moved = records;
    // The insert happens first: it shifts only the elements from the window onward, so the earlier
    // dimensions index still names the original record, which the erase then removes. The record
    // ends up just before the window record.
    moved.insert(moved.begin() + static_cast<long>(window), records[dimensions]);
    moved.erase(moved.begin() + static_cast<long>(dimensions));
    std::vector<unsigned char> late = Join(moved);
    CXlsWorkbook loaded;
    ASSERT_TRUE(loaded.LoadFromStream(late.data(), late.size()));
    EXPECT_EQ(loaded.SheetAt(0)->RowCount(), 70);
    EXPECT_EQ(loaded.SheetAt(0)->CellAt(69, 0)->GetInt(), 69);
    EXPECT_EQ(Wide(loaded.SheetAt(0)->CellAt(40, 2)->WideTextPointer()), u"ściana");

    // Stated twice, the second time otherwise, after cells read under the first: refused.
    auto twice = records;
    auto other = records[dimensions];
    // Byte 8 of the record is data offset 4, the low byte of the last row plus one; 70 rows store
    // 70 there, so 100 states 30 rows more than the cells read under the first record.
    other[8] = 100; // last row + 1, low byte
    // The original stays in place, so the sheet states its dimensions twice, once before the cells
    // and once after them.
    twice.insert(twice.begin() + static_cast<long>(window), other);
    std::vector<unsigned char> contradicting = Join(twice);
    CXlsWorkbook refused;
    EXPECT_FALSE(refused.LoadFromStream(contradicting.data(), contradicting.size()));
    // A refusal leaves no sheets, as the fuzz tests also require.
    EXPECT_EQ(refused.SheetCount(), 0);
    // The same record twice is no contradiction.
    auto same = records;
    // An identical second copy at the same place must be accepted.
    same.insert(same.begin() + static_cast<long>(window), records[dimensions]);
    std::vector<unsigned char> repeated = Join(same);
    CXlsWorkbook accepted;
    ASSERT_TRUE(accepted.LoadFromStream(repeated.data(), repeated.size()));
    EXPECT_EQ(accepted.SheetAt(0)->CellAt(69, 0)->GetInt(), 69);
}
