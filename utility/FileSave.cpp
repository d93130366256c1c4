#include "utility/FileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int MaxLinks = 40;
constexpr int RandomLength = 6;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// The file the path finally names, every symbolic link on the way followed.
std::optional<QString> linkTarget(QString path)
{
    for (int depth = 0; depth < MaxLinks; ++depth) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            return info.absoluteFilePath();
        path = info.symLinkTarget();
    }
    return std::nullopt;
}

QByteArray copyPrefix(const QByteArray& name)
{
    return '.' + name + ".saving-";
}

QByteArray randomCopyName(const QByteArray& name)
{
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray copy = copyPrefix(name);
    for (int i = 0; i < RandomLength; ++i)
        copy += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
    return copy;
}

bool writeAll(int fd, const QByteArray& content)
{
    for (qsizetype done = 0; done < content.size();) {
        const ssize_t written = ::write(fd, content.constData() + done, content.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Copies left by a killed save are unlocked (the lock died with their writer); a
// copy still locked belongs to a save that is running now.
void removeStaleCopies(int folder, const QString& folderPath, const QByteArray& name)
{
    const QByteArray prefix = copyPrefix(name);
    const QStringList entries =
        QDir(folderPath).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& entry : entries) {
        const QByteArray candidate = QFile::encodeName(entry);
        if (candidate.size() != prefix.size() + RandomLength || !candidate.startsWith(prefix))
            continue;
        const Descriptor copy(::openat(folder, candidate.constData(),
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        struct stat named {};
        if (!copy.valid() || ::flock(copy.get(), LOCK_EX | LOCK_NB) != 0 ||
            ::fstat(copy.get(), &opened) != 0 ||
            ::fstatat(folder, candidate.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // The name may have gone to a new copy since it was opened.
        if (S_ISREG(opened.st_mode) && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino)
            ::unlinkat(folder, candidate.constData(), 0);
    }
}

// Tries names of the copy pattern until make, which returns -1 and sets errno on
// failure, finds one free.
template <typename Make>
int underFreeCopyName(const QByteArray& name, QByteArray& copyName, Make make)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        copyName = randomCopyName(name);
        const int result = make(copyName.constData());
        if (result >= 0 || errno != EEXIST)
            return result;
    }
    return -1;
}

// Gives the unnamed file open as fd a name in the folder.
int linkUnnamed(int fd, int folder, const char* name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), folder, name, AT_SYMLINK_FOLLOW);
}

// Owner and group first: changing them clears the set-user and set-group bits.
void keepIdentity(int copy, const struct stat& old)
{
    if (::fchown(copy, old.st_uid, old.st_gid) != 0)
        (void)::fchown(copy, uid_t(-1), old.st_gid);
    (void)::fchmod(copy, old.st_mode & 07777);
}

enum class Outcome { Saved, CannotPlace, Failed };

Outcome saveThroughCopy(int folder, const QByteArray& name, const QByteArray& content,
                        const std::optional<struct stat>& old, bool unnamedAllowed)
{
    // A copy of an existing file stays private until it has that file's mode.
    const mode_t mode = old ? 0600 : 0666;
    QByteArray copyName;
    Descriptor copy;
    if (unnamedAllowed)
        copy.reset(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    const bool unnamed = copy.valid();
    if (!unnamed) {
        copy.reset(underFreeCopyName(name, copyName, [&](const char* copyPath) {
            return ::openat(folder, copyPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            mode);
        }));
        if (!copy.valid())
            return Outcome::CannotPlace;
    }
    (void)::flock(copy.get(), LOCK_EX);

    const auto dropCopy = [&] {
        if (!copyName.isEmpty())
            ::unlinkat(folder, copyName.constData(), 0);
    };
    const bool written = writeAll(copy.get(), content);
    // After the writes, which would clear the set-user and set-group bits.
    if (written && old)
        keepIdentity(copy.get(), *old);
    if (!written || ::fsync(copy.get()) != 0) {
        dropCopy();
        return Outcome::Failed;
    }

    if (unnamed) {
        // A new file appears under its name complete, in one step.
        if (!old && linkUnnamed(copy.get(), folder, name.constData()) == 0)
            return Outcome::Saved;
        // An existing file can only be replaced by a rename: the copy gets a name first.
        if (underFreeCopyName(name, copyName, [&](const char* copyPath) {
                return linkUnnamed(copy.get(), folder, copyPath);
            }) != 0)
            return saveThroughCopy(folder, name, content, old, false);
    }
    if (::renameat(folder, copyName.constData(), folder, name.constData()) == 0)
        return Outcome::Saved;
    dropCopy();
    return Outcome::CannotPlace;
}

// The file's own blocks are overwritten first and the rest cut off after, so a
// full disk can only fail where the new content is longer than the old.
bool saveInPlace(const QByteArray& path, const QByteArray& content)
{
    const Descriptor file(::open(path.constData(), O_WRONLY | O_CLOEXEC));
    return file.valid() && writeAll(file.get(), content) &&
           ::ftruncate(file.get(), content.size()) == 0 && ::fsync(file.get()) == 0;
}

} // namespace

namespace FileSave {

bool Replace(const QString& path, const QByteArray& content)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    const std::optional<QString> target = linkTarget(path);
    if (!target) {
        errno = ELOOP;
        return false;
    }
    const QFileInfo info(*target);
    const QByteArray name = QFile::encodeName(info.fileName());
    if (name.isEmpty()) {
        errno = EISDIR;
        return false;
    }

    const QByteArray targetPath = QFile::encodeName(*target);
    std::optional<struct stat> old;
    struct stat status {};
    if (::stat(targetPath.constData(), &status) == 0) {
        // A file the user may not write is not replaced, even where the folder
        // would let a copy take its place.
        if (!S_ISREG(status.st_mode)) {
            errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
            return false;
        }
        if (::faccessat(AT_FDCWD, targetPath.constData(), W_OK, AT_EACCESS) != 0)
            return false;
        old = status;
    } else if (errno != ENOENT) {
        return false;
    }

    const Descriptor folder(::open(QFile::encodeName(info.absolutePath()).constData(),
                                   O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return false;
    removeStaleCopies(folder.get(), info.absolutePath(), name);
    switch (saveThroughCopy(folder.get(), name, content, old, true)) {
    case Outcome::Saved: return true;
    case Outcome::Failed: return false;
    case Outcome::CannotPlace: return old && saveInPlace(targetPath, content);
    }
    return false;
}

} // namespace FileSave
