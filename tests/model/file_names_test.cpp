// Paths as text: extensions in any case, the kind of a file, replaced
// extensions and the names proposed beside an antenna file.

#include "model/file_names.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

// The kind comes from the extension in any case; a name like "kva" with no dot, or a dot only in a
// folder name, gives Other.
TEST(FileNames, FileKindByExtensionInAnyCase) {
    EXPECT_EQ(FileKindOf("/tmp/x/DIPOLE.KVA"), FileKind::Antenna);
    EXPECT_EQ(FileKindOf("a.Kvb"), FileKind::Pattern);
    EXPECT_EQ(FileKindOf("a.kvo"), FileKind::OptimisationTable);
    EXPECT_EQ(FileKindOf("/decks/Yagi.NEC"), FileKind::NecDeck);
    EXPECT_EQ(FileKindOf("yagi.nec"), FileKind::NecDeck);
    EXPECT_EQ(FileKindOf("a.txt"), FileKind::Other);
    EXPECT_EQ(FileKindOf("kva"), FileKind::Other);
    // A dot in a folder name is not an extension.
    EXPECT_EQ(FileKindOf("/data.kva/beam"), FileKind::Other);
    EXPECT_EQ(FileKindOf("/data.kva/beam.KVO"), FileKind::OptimisationTable);
}

// WithExtension replaces an existing extension, even an empty one after a trailing dot, and
// appends when there is none, so the empty path becomes ".kva". HasExtension compares the whole
// extension in any case, so "kvaa" and a dotted folder do not match.
TEST(FileNames, ExtensionsAndReplacedExtensions) {
    const struct {
        const char* path;
        const char* extension;
        const char* withKva;
    } cases[] = {
        {"/data/beam.kvb", "kvb", "/data/beam.kva"},
        {"beam", "", "beam.kva"},
        {"/dir.v2/beam", "", "/dir.v2/beam.kva"},
        {"/a/b.c.KVA", "KVA", "/a/b.c.kva"},
        {"name.", "", "name.kva"},
        {"", "", ".kva"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
        EXPECT_EQ(WithExtension(c.path, ".kva"), c.withKva) << c.path;
    }
    EXPECT_TRUE(HasExtension("/a/2.KVA", "kva"));
    EXPECT_TRUE(HasExtension("/a/2.kva", "KVA"));
    EXPECT_FALSE(HasExtension("/a/2.kvaa", "kva"));
    EXPECT_FALSE(HasExtension("/a.kva/2", "kva"));
}

// ProposedFileName keeps only the file name with the new extension and gives empty text for an
// empty path. FolderOf keeps "/" for a file at the root and gives empty text when there is no
// folder; JoinPath adds no second slash and none after an empty folder.
TEST(FileNames, ProposedNamesDropTheFolder) {
    EXPECT_EQ(ProposedFileName("/a/b/beam.kva", ".csv"), "beam.csv");
    EXPECT_EQ(ProposedFileName("/a.b/beam", ".kvo"), "beam.kvo");
    EXPECT_EQ(ProposedFileName("", ".csv"), "");
    EXPECT_EQ(FolderOf("/a/b/beam.kva"), "/a/b");
    EXPECT_EQ(FolderOf("/beam.kva"), "/");
    EXPECT_EQ(FolderOf("beam.kva"), "");
    EXPECT_EQ(FileNameOf("/a/b/beam.kva"), "beam.kva");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
}

}  // namespace
}  // namespace kavro
