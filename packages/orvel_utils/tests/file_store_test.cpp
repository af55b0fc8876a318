/*
 * Tests IOFileStore: how buildPath joins a base folder and a relative path, and the asynchronous
 * folder and file operations, awaited through the test event loop, with the FileSystemError they
 * raise. It also checks that on systems with mode bits, the folders the store creates and the
 * library path deny all group and other access.
 */
#include "orvel_testing/event_loop.h"
#include "orvel_utils/store/file_store/file_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using orvel::testing::await;

TEST(IOFileStore, JoinsWithOneForwardSlashAndKeepsBackslashes) {
    // The base uses backslashes; buildPath puts a single forward slash between base and relative
    // path and leaves every backslash as given.
    orvel::IOFileStore store({QStringLiteral("C:\\Users\\me\\AppData\\Roaming\\Talvo\\recording_file_store")});
    EXPECT_EQ(store.buildPath(QStringLiteral("recordings\\a.flac")),
              QStringLiteral("C:\\Users\\me\\AppData\\Roaming\\Talvo\\recording_file_store/recordings\\a.flac"));
    orvel::IOFileStore unix({QStringLiteral("/base")});
    EXPECT_EQ(unix.buildPath(QStringLiteral("recordings/a.flac")), QStringLiteral("/base/recordings/a.flac"));
}

TEST(IOFileStore, FolderAndFileOperations) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    auto store = orvel::getCommonFileStore({tmp.path()});

    await(store->createFolderRecursively(QStringLiteral("a/b/c")));
    // Creating a folder that already exists completes without an error.
    await(store->createFolderRecursively(QStringLiteral("a/b/c"))); // existing: no error
    EXPECT_TRUE(QDir(tmp.filePath(QStringLiteral("a/b/c"))).exists());

    // The length is given explicitly because the data starts with a zero byte, so a read that
    // stopped at a NUL would fail the comparison.
    const QByteArray bytes("\x00\x01\xff payload", 12);
    QFile f(tmp.filePath(QStringLiteral("a/b/c/x.bin")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QFile empty(tmp.filePath(QStringLiteral("a/empty")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    EXPECT_EQ(await(store->readFileBinary(QStringLiteral("a/b/c/x.bin"))), bytes);
    // A zero-length file reads as an empty array, not an error; only a missing path throws.
    EXPECT_EQ(await(store->readFileBinary(QStringLiteral("a/empty"))), QByteArray());
    EXPECT_THROW(await(store->readFileBinary(QStringLiteral("missing"))), orvel::FileSystemError);

    await(store->deleteFile(QStringLiteral("a/b/c/x.bin")));
    EXPECT_FALSE(QFile::exists(f.fileName()));
    // Deleting a file that is already gone throws instead of succeeding silently.
    EXPECT_THROW(await(store->deleteFile(QStringLiteral("a/b/c/x.bin"))), orvel::FileSystemError);

    // deleteFolder removes a folder that still has content: a holds the empty file and the b/c
    // tree.
    await(store->deleteFolder(QStringLiteral("a")));
    EXPECT_FALSE(QDir(tmp.filePath(QStringLiteral("a"))).exists());
    EXPECT_THROW(await(store->deleteFolder(QStringLiteral("a"))), orvel::FileSystemError);
}

TEST(IOFileStore, LibraryPathIsAnExistingDirectory) {
    const QString path = await(orvel::getIOSafeLibraryPath());
    EXPECT_FALSE(path.isEmpty());
    EXPECT_TRUE(QDir(path).exists());
}

TEST(IOFileStore, FoldersItCreatesAndTheLibraryPathAreOwnerOnly) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows has no mode bits: the folders inherit the user profile's own access list";
#endif
    // The group and other read, write and execute bits; each checked folder must have none of them
    // set.
    const auto othersMayAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                 QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    auto store = orvel::getCommonFileStore({tmp.path()});
    // An existing folder from an earlier, laxer start is tightened as well.
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("old")));
    // The old folder is given read and execute for others, so the loop below shows
    // createFolderRecursively removing bits from a folder that already exists.
    ASSERT_TRUE(QFile::setPermissions(tmp.filePath(QStringLiteral("old")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther));
    for (const QString& folder : {QStringLiteral("recordings"), QStringLiteral("old")}) {
        await(store->createFolderRecursively(folder));
        EXPECT_EQ(QFile::permissions(tmp.filePath(folder)) & othersMayAccess, QFileDevice::Permissions()) << folder.toStdString();
    }
    const QString library = await(orvel::getIOSafeLibraryPath());
    EXPECT_EQ(QFile::permissions(library) & othersMayAccess, QFileDevice::Permissions());
}
