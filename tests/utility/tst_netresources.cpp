/*
 * Tests the network browsing tree: NetResource nodes whose Children collections are filled by
 * asking NetBrowser's lister for the entries under a remote name. In init each test installs a
 * fake lister that answers from m_network and logs every queried name in m_asked. cleanup removes
 * the fake, so the last test can reach the real SMB client. The empty remote name stands for the
 * root, and the fixture's servers and shares exercise the ordering, duplicate removal and 1-based
 * indexing that the collection keeps.
 */
#include "utility/NetResource.h"
#include "utility/NetResources.h"

#include <QtTest>

namespace {

// Builds a browser entry whose provider is always SMB, so tests can check that the provider is
// carried over.
NetBrowser::Entry entry(NetResourceTypes type, const QString& remoteName,
                        const QString& comment = {})
{
    NetBrowser::Entry e;
    e.type = type;
    e.remoteName = remoteName;
    e.comment = comment;
    e.provider = QStringLiteral("SMB");
    return e;
}

// Collects remote names in enumeration order, so a whole collection can be compared at once.
QStringList remoteNames(const NetResources* resources)
{
    QStringList names;
    for (const NetResource* r : resources->NewEnum())
        names << r->RemoteName();
    return names;
}

} // namespace

class tst_NetResources : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rootStandsForTheNetwork();
    void treeIsBuiltOnFirstAccess();
    void disksBeforePrintersWithoutDuplicates();
    void collectionByPositionAndKey();
    void typeNames_data();
    void typeNames();
    void nothingToEnumerate();
    void realNetworkListsOnlyWhatItFinds();

private:
    // Names the lister was asked about, in order, which lets tests prove when and how often the
    // network is queried.
    QStringList m_asked;
    // Fake network mapping a remote name to the entries listed under it; the key "" is the root.
    QHash<QString, QList<NetBrowser::Entry>> m_network;
};

void tst_NetResources::init()
{
    m_asked.clear();
    // The NAS list puts a printer first, mixes printers with shares and lists progetti twice, to
    // exercise ordering and duplicate removal.
    m_network = {
        {"", {entry(Domain, "smb://UFFICIO"), entry(Domain, "smb://OFFICINA")}},
        {"smb://UFFICIO",
         {entry(Server, "smb://NAS", "Archivio"), entry(Server, "smb://PC-TECNICO")}},
        {"smb://NAS",
         {entry(Printer, "smb://NAS/laser", "Stampante ufficio"),
          entry(share, "smb://NAS/progetti"), entry(ShareAdmin, "smb://NAS/C$"),
          entry(share, "smb://NAS/progetti"), entry(Printer, "smb://NAS/etichette")}},
    };
    // The lambda captures this and is removed in cleanup. value() returns an empty list for names
    // missing from the map.
    NetBrowser::setLister([this](const QString& remoteName) {
        m_asked << remoteName;
        return m_network.value(remoteName);
    });
}

void tst_NetResources::cleanup()
{
    NetBrowser::setLister({});
}

void tst_NetResources::rootStandsForTheNetwork()
{
    // A default NetResource is the root: it has no name, and constructing or reading it asks the
    // network nothing.
    NetResource root;
    QCOMPARE(root.ResourceType(), Root);
    QCOMPARE(root.ResourceTypeName(), QString("Root"));
    QCOMPARE(root.RemoteName(), QString());
    QCOMPARE(root.ShortName(), QString());
    QVERIFY(m_asked.isEmpty());
}

void tst_NetResources::treeIsBuiltOnFirstAccess()
{
    NetResource root;
    NetResources* workgroups = root.Children();
    // Children is cached: the second call returns the same collection without another query.
    QCOMPARE(root.Children(), workgroups); // listed once
    QCOMPARE(remoteNames(workgroups), (QStringList{"smb://UFFICIO", "smb://OFFICINA"}));
    // Item is 1-based, so 1 is the first workgroup, UFFICIO. ShortName is the part after the last
    // slash.
    NetResource* office = workgroups->Item(1);
    QCOMPARE(office->ShortName(), QString("UFFICIO"));
    QCOMPARE(office->ResourceTypeName(), QString("Domain"));
    NetResource* nas = office->Children()->Item("smb://NAS");
    QVERIFY(nas);
    QCOMPARE(nas->Comment(), QString("Archivio"));
    QCOMPARE(nas->Provider(), QString("SMB"));
    QCOMPARE(nas->LocalName(), QString());
    NetResource* projects = nas->Children()->Item("smb://NAS/progetti");
    QCOMPARE(projects->ShortName(), QString("progetti"));
    // A share holds no network resources: the network is not asked about it.
    QCOMPARE(projects->Children()->Count(), 0);
    // Exactly three queries are made, for the root, the workgroup and the server; the share's
    // empty Children needed none.
    QCOMPARE(m_asked, (QStringList{"", "smb://UFFICIO", "smb://NAS"}));
}

void tst_NetResources::disksBeforePrintersWithoutDuplicates()
{
    NetBrowser::Entry server = entry(Server, "smb://NAS");
    // A node built straight from an entry lists its own children on demand, without going through
    // the root.
    NetResource nas(server);
    NetResources* shares = nas.Children();
    // Disk shares come first and printers after them, each group in listing order, with the second
    // progetti dropped.
    QCOMPARE(remoteNames(shares), (QStringList{"smb://NAS/progetti", "smb://NAS/C$",
                                               "smb://NAS/laser", "smb://NAS/etichette"}));
    QCOMPARE(shares->Item(2)->ResourceTypeName(), QString("AdminShare"));
    // Item(3) is laser, and its comment comes from its entry.
    QCOMPARE(int(shares->Item(3)->ResourceType()), 255);
    QCOMPARE(shares->Item(3)->Comment(), QString("Stampante ufficio"));
}

void tst_NetResources::collectionByPositionAndKey()
{
    NetResource nas(entry(Server, "smb://NAS"));
    NetResources* shares = nas.Children();
    QCOMPARE(shares->Count(), 4);
    // Valid positions run from 1 to Count: 0 and 5 give nullptr, just as an unknown key does.
    QCOMPARE(shares->Item(0), nullptr);
    QCOMPARE(shares->Item(5), nullptr);
    QCOMPARE(shares->Item("smb://NAS/nessuna"), nullptr);
    QPointer<NetResource> laser = shares->Item("smb://NAS/laser");
    // Removing deletes the node, so the QPointer taken before becomes null.
    shares->Remove("smb://NAS/laser");
    QVERIFY(laser.isNull());
    // Positions shift after each removal, so 1 is now progetti. Out-of-range positions and unknown
    // keys are ignored.
    shares->Remove(1);
    shares->Remove(9);
    shares->Remove("smb://NAS/nessuna");
    QCOMPARE(remoteNames(shares), (QStringList{"smb://NAS/C$", "smb://NAS/etichette"}));
}

void tst_NetResources::typeNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    const QList<QPair<int, QString>> names{
        {Generic, "Generic"},     {Domain, "Domain"}, {Server, "Server"},
        {share, "Share"},         {File, "File"},     {Group, "Group"},
        {Network, "Network"},     {Root, "Root"},     {ShareAdmin, "AdminShare"},
        {Directory, "Directory"}, {Tree, "Tree"},     {NDSContainer, "NDSContainer"},
        {Printer, "Printer"}};
    for (const auto& [type, name] : names)
        QTest::newRow(qPrintable(name)) << type << name;
}

void tst_NetResources::typeNames()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    // Builds a temporary node of the given type and reads its name; ShareAdmin is reported as
    // AdminShare.
    QCOMPARE(NetResource(entry(NetResourceTypes(type), "smb://X")).ResourceTypeName(), name);
}

void tst_NetResources::nothingToEnumerate()
{
    // With an empty map the root's listing is empty, and position 1 gives nullptr rather than
    // failing.
    m_network.clear();
    NetResource root;
    QCOMPARE(root.Children()->Count(), 0);
    QVERIFY(root.Children()->NewEnum().isEmpty());
    QCOMPARE(root.Children()->Item(1), nullptr);
}

// Through the SMB client: whatever the machine's network holds, the root lists
// only workgroups, and a server that does not exist lists nothing.
void tst_NetResources::realNetworkListsOnlyWhatItFinds()
{
    // An empty lister switches NetBrowser back to the real SMB client; the loop passes trivially
    // if no workgroup is found.
    NetBrowser::setLister({});
    NetResource root;
    for (const NetResource* workgroup : root.Children()->NewEnum()) {
        QCOMPARE(workgroup->ResourceType(), Domain);
        QVERIFY(workgroup->RemoteName().startsWith("smb://"));
    }
    // A host under .invalid cannot resolve, so its listing must come back as an empty collection
    // rather than an error.
    NetResource missing(entry(Server, "smb://nessun-server.invalid"));
    QCOMPARE(missing.Children()->Count(), 0);
}

QTEST_GUILESS_MAIN(tst_NetResources)
#include "tst_netresources.moc"
