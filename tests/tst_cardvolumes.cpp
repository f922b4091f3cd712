/*
 * Checks which mounted volumes count as cards, which folder the card dialog opens in and how a
 * device is found to be removable. All three get their surroundings passed in: mounts as plain
 * values, an existence check as a function, and the kernel's block tree as a small copy in a
 * temporary folder. So no card or reader is needed, and both the Linux and the Windows rules run
 * on one machine.
 */
#include "coretestsupport.h"
#include "params/cardvolumes.h"
#include "params/mountlist.h"

#include <QFile>

// Lets MountRules travel through a QVariant, which addColumn and QFETCH need; it has to stand
// before their first use.
Q_DECLARE_METATYPE(MountRules)

class TestCardVolumes : public QObject
{
    Q_OBJECT

private slots:
    void isCard_data();
    void isCard();
    void dialogFolder_data();
    void dialogFolder();
    void removableFlag_data();
    void removableFlag();
};

void TestCardVolumes::isCard_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<MountRules>("rules");
    QTest::addColumn<bool>("card");
    const MountRules onLinux = MountRules::Linux;
    const MountRules onWindows = MountRules::Windows;
    QTest::newRow("reader, FAT, desktop automount")
        << "/media/anna/KARTE" << QByteArray("vfat") << true << onLinux << true;
    // A built-in slot does not report itself as removable, so below the mount folders the FAT type
    // alone is enough.
    QTest::newRow("built-in slot, FAT")
        << "/run/media/anna/3A1F-0C22" << QByteArray("vfat") << false << onLinux << true;
    QTest::newRow("built-in slot, exFAT")
        << "/media/anna/SDXC" << QByteArray("exfat") << false << onLinux << true;
    QTest::newRow("exFAT through FUSE")
        << "/media/anna/SDXC" << QByteArray("fuseblk") << false << onLinux << true;
    QTest::newRow("old DOS FAT by hand")
        << "/mnt/karte" << QByteArray("msdos") << false << onLinux << true;
    // The other way in: a removable device counts whatever its file system, while the same ext4 on
    // a fixed disk, in the next row, does not.
    QTest::newRow("removable stick, ext4")
        << "/media/anna/stick" << QByteArray("ext4") << true << onLinux << true;
    QTest::newRow("second disk, ext4")
        << "/mnt/daten" << QByteArray("ext4") << false << onLinux << false;
    QTest::newRow("network share") << "/mnt/nas" << QByteArray("nfs4") << false << onLinux << false;
    // FAT alone does not make a card: the volume also has to lie below one of the usual mount
    // folders.
    QTest::newRow("FAT boot partition")
        << "/boot/efi" << QByteArray("vfat") << false << onLinux << false;
    // Something mounted on /media itself is no card, even when both type and flag fit; only what
    // lies below it can be one.
    QTest::newRow("the automount folder itself")
        << "/media" << QByteArray("vfat") << true << onLinux << false;
    // "/mediathek" begins with "/media", so a bare prefix comparison would take it. The match has
    // to end at a slash.
    QTest::newRow("a folder named like one")
        << "/mediathek/x" << QByteArray("vfat") << true << onLinux << false;
    QTest::newRow("Windows, removable drive")
        << "E:/" << QByteArray("FAT32") << true << onWindows << true;
    QTest::newRow("Windows, fixed drive")
        << "C:/" << QByteArray("NTFS") << false << onWindows << false;
}

void TestCardVolumes::isCard()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, type);
    QFETCH(bool, removable);
    QFETCH(MountRules, rules);
    QFETCH(bool, card);
    // The removable flag is handed over ready made here; finding it out from the device is tested
    // in removableFlag.
    const Mount mount{path, type, QByteArrayLiteral("/dev/x"), removable};
    QCOMPARE(isCardVolume(mount, rules), card);
    // The same mount is given twice and its path may come back only once.
    QCOMPARE(cardVolumes({mount, mount}, rules), card ? QStringList{path} : QStringList());
}

void TestCardVolumes::dialogFolder_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QString>("opens");
    const QString project = QStringLiteral("/home/anna/Projekte");
    // A remembered folder that still exists wins, even over another card that is inserted.
    QTest::newRow("remembered card there") << "/media/anna/K1" << QStringList{"/media/anna/K1"}
                                           << QStringList{"/media/anna/K2"} << "/media/anna/K1";
    QTest::newRow("remembered gone, one card")
        << "/media/anna/K1" << QStringList() << QStringList{"/media/anna/K2"} << "/media/anna/K2";
    // With two cards there is no telling which is meant, so the dialog falls back to the project
    // folder.
    QTest::newRow("remembered gone, two cards")
        << "/media/anna/K1" << QStringList() << QStringList{"/media/anna/K2", "/media/anna/K3"}
        << project;
    QTest::newRow("remembered gone, no card")
        << "/media/anna/K1" << QStringList() << QStringList() << project;
    QTest::newRow("never written, one card")
        << "" << QStringList() << QStringList{"/mnt/k"} << "/mnt/k";
    QTest::newRow("never written, no card") << "" << QStringList() << QStringList() << project;
}

void TestCardVolumes::dialogFolder()
{
    QFETCH(QString, remembered);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, cards);
    QFETCH(QString, opens);
    // Existence comes from the table through this function, so the paths need not exist on the
    // machine running the test.
    const QString folder =
        cardDialogFolder(remembered, QStringLiteral("/home/anna/Projekte"), cards,
                         [&](const QString &path) { return existing.contains(path); });
    QCOMPARE(folder, opens);
}

void TestCardVolumes::removableFlag_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<bool>("removable");
    // The flag belongs to the disk, so a partition has to look it up there.
    QTest::newRow("partition of a removable disk") << QByteArray("/dev/sdb1") << true;
    QTest::newRow("the removable disk itself") << QByteArray("/dev/sdb") << true;
    QTest::newRow("partition of a fixed disk") << QByteArray("/dev/sda2") << false;
    // A card slot can report 0 here, which is why isCardVolume does not depend on this flag alone.
    QTest::newRow("built-in card slot") << QByteArray("/dev/mmcblk0p1") << false;
    QTest::newRow("no such device") << QByteArray("/dev/sdz1") << false;
    QTest::newRow("no block device at all") << QByteArray("tmpfs") << false;
    // Its last part is the name of a removable partition, so cutting off everything up to the last
    // slash would wrongly give true.
    QTest::newRow("a path out of /dev") << QByteArray("/dev/../sdb1") << false;
}

// A small copy of the kernel's block tree: a partition lies inside its disk,
// and the entries by name are links to them.
void TestCardVolumes::removableFlag()
{
    QFETCH(QByteArray, device);
    QFETCH(bool, removable);
    QTemporaryDir sys;
    const QString devices = sys.filePath(QStringLiteral("devices"));
    const QString byName = sys.filePath(QStringLiteral("class/block"));
    QVERIFY(QDir().mkpath(byName));
    // Builds one disk with its partitions. Only the disk's folder gets a "removable" file; a
    // partition's folder gets an empty "partition" file instead.
    const auto disk = [&](const char *name, const char *flag, QStringList partitions) {
        const QString folder = devices + QLatin1Char('/') + QLatin1String(name);
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/removable"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(flag);
        file.close();
        // The entry by name is a link, so the parent of a partition is found only after following
        // it: class/block/sdb1 leads to devices/sdb/sdb1, and the flag lies one folder up.
        QVERIFY(QFile::link(folder, byName + QLatin1Char('/') + QLatin1String(name)));
        for (const QString &partition : partitions) {
            QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + partition));
            QFile marker(folder + QLatin1Char('/') + partition + QStringLiteral("/partition"));
            QVERIFY(marker.open(QIODevice::WriteOnly));
            QVERIFY(QFile::link(folder + QLatin1Char('/') + partition,
                                byName + QLatin1Char('/') + partition));
        }
    };
    // The flag files end in a newline, so the content read is "0\n" or "1\n" and not a bare digit.
    // No sdz is made, which gives the row without a device.
    disk("sda", "0\n", {QStringLiteral("sda1"), QStringLiteral("sda2")});
    disk("sdb", "1\n", {QStringLiteral("sdb1")});
    disk("mmcblk0", "0\n", {QStringLiteral("mmcblk0p1")});

    QCOMPARE(diskIsRemovable(device, byName), removable);
}

KLIMORA_CORE_TEST_MAIN(TestCardVolumes)
#include "tst_cardvolumes.moc"
