#include "pq/files/ReplacementFile.h"

#include "pq/files/FileDescriptorIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <io.h>
 #include <windows.h>
#else
 #include <csignal>
 #include <cstdio>
 #include <cstdlib>
 #include <pthread.h>
 #include <unistd.h>
#endif

namespace pq
{
namespace
{
// Six random characters make a clash rare; a few tries make it harmless.
constexpr int kNameAttempts = 64;

// Hidden, and named for what it is, so a temporary left by a power cut is
// neither mistaken for the real file nor listed by scans for that extension.
juce::String hiddenTemporaryPath (const juce::File& target)
{
    // A generator of its own: the shared one is not safe across threads.
    juce::Random random;
    random.setSeedRandomly();
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    juce::String suffix;
    for (int i = 0; i < 6; ++i)
        suffix << juce::String::charToString ((juce::juce_wchar) kAlphabet[random.nextInt ((int) sizeof (kAlphabet) - 1)]);
    return target.getParentDirectory().getChildFile ("." + target.getFileName() + ".partial-" + suffix).getFullPathName();
}

#if ! JUCE_WINDOWS
juce::File followLink (const juce::File& file)
{
    if (! file.isSymbolicLink())
        return file;
    if (char* resolved = realpath (file.getFullPathName().toRawUTF8(), nullptr))
    {
        juce::File real { juce::String::fromUTF8 (resolved) };
        std::free (resolved);
        return real;
    }
    return file; // a link to nowhere is replaced itself
}

// A signal between naming the finished file and renaming it would leave a
// complete copy under its hidden name; it waits the few microseconds instead.
struct SignalsHeld
{
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset (&held);
        for (int signalNumber : { SIGINT, SIGTERM, SIGHUP, SIGQUIT })
            sigaddset (&held, signalNumber);
        pthread_sigmask (SIG_BLOCK, &held, &previous);
    }
    ~SignalsHeld() { pthread_sigmask (SIG_SETMASK, &previous, nullptr); }
    sigset_t previous;
};

void syncFolder (const juce::File& folder)
{
    // The rename itself reaches the disk with the folder; some file systems
    // cannot sync a folder, which is no reason to fail a finished write.
    const int dir = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        fdio::syncToDisk (dir);
        fdio::closeDescriptor (dir);
    }
}
#endif
} // namespace

ReplacementFile::ReplacementFile (const juce::File& targetFile) : target (targetFile) {}

ReplacementFile::~ReplacementFile()
{
    discard();
}

juce::Result ReplacementFile::fail (int errorNumber)
{
    return failWith (fdio::describeError (errorNumber));
}

juce::Result ReplacementFile::failWith (const juce::String& reason)
{
    discard();
    return juce::Result::fail (reason);
}

void ReplacementFile::discard()
{
    // A stream still alive must not write to a descriptor number that may
    // soon belong to another file.
    failure.note (EBADF);
    if (fd >= 0)
        fdio::closeDescriptor (fd);
    fd = -1;
    if (temporaryPath.isNotEmpty())
        juce::File (temporaryPath).deleteFile();
    temporaryPath.clear();
}

bool ReplacementFile::isReadOnly (const juce::File& file)
{
#if JUCE_WINDOWS
    const auto attributes = GetFileAttributesW (file.getFullPathName().toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0
           && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
#else
    const auto path = file.getFullPathName().toRawUTF8();
    struct stat info {};
    return ::stat (path, &info) == 0 && ! S_ISDIR (info.st_mode) && ::access (path, W_OK) != 0
           && (errno == EACCES || errno == EROFS || errno == EPERM);
#endif
}

juce::Result ReplacementFile::open()
{
    discard();
    failure = {};
#if JUCE_WINDOWS
    const auto attributes = GetFileAttributesW (target.getFullPathName().toWideCharPointer());
    targetExisted = attributes != INVALID_FILE_ATTRIBUTES;
    if (targetExisted && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return fail (EISDIR);
#else
    target = followLink (target);
    struct stat info {};
    targetExisted = ::stat (target.getFullPathName().toRawUTF8(), &info) == 0;
    if (! targetExisted && errno != ENOENT)
        return fail (errno);
    if (targetExisted)
    {
        if (S_ISDIR (info.st_mode))
            return fail (EISDIR);
        // A rename would put a plain file where a device, FIFO or socket was.
        if (! S_ISREG (info.st_mode))
            return failWith ("not a regular file");
        targetMode = (int) (info.st_mode & 07777);
        targetOwner = (unsigned int) info.st_uid;
        targetGroup = (unsigned int) info.st_gid;
    }
#endif
    if (isReadOnly (target))
        return failWith ("the file is read-only");

#if ! JUCE_WINDOWS
    // A new file gets the usual mode (the umask applies); a replacement starts
    // private and takes the old file's mode once complete, so a private file's
    // contents are never readable by others on the way.
    const int mode = targetExisted ? 0600 : 0666;
#endif
#if defined(O_TMPFILE)
    fd = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0)
        return juce::Result::ok();
    // Only a file system without unnamed files falls back to a named one.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return fail (errno);
#endif
    for (int attempt = 0; attempt < kNameAttempts; ++attempt)
    {
        const auto path = hiddenTemporaryPath (target);
#if JUCE_WINDOWS
        fd = _wopen (path.toWideCharPointer(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
#else
        fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
#endif
        if (fd >= 0)
        {
            temporaryPath = path;
            return juce::Result::ok();
        }
        if (errno != EEXIST)
            return fail (errno);
    }
    return fail (EEXIST);
}

std::unique_ptr<juce::OutputStream> ReplacementFile::createStream()
{
    if (fd < 0)
        failure.note (EBADF);
    return std::make_unique<ReplacementStream> (fd, failure);
}

juce::Result ReplacementFile::readBack (juce::int64 offset, void* dest, size_t numBytes)
{
    if (fd < 0)
        return juce::Result::fail (fdio::describeError (EBADF));
    const int error = fdio::readFully (fd, dest, numBytes, offset);
    return error == 0 ? juce::Result::ok() : juce::Result::fail (fdio::describeError (error));
}

void ReplacementFile::keepOwnerAndMode()
{
#if ! JUCE_WINDOWS
    if (! targetExisted)
        return;
    // The owner first: changing it clears set-user-ID bits the mode then restores.
    if ((uid_t) targetOwner != geteuid() || (gid_t) targetGroup != getegid())
        if (::fchown (fd, (uid_t) targetOwner, (gid_t) targetGroup) != 0)
            (void) ::fchown (fd, (uid_t) -1, (gid_t) targetGroup); // a member may still give it its group
    (void) ::fchmod (fd, (mode_t) targetMode);
#endif
}

juce::Result ReplacementFile::commit()
{
    if (fd < 0)
        return failWith (failure.errorNumber != 0 ? fdio::describeError (failure.errorNumber) : juce::String ("not open"));
    if (failure.errorNumber != 0)
        return fail (failure.errorNumber);
    if (const int error = fdio::syncToDisk (fd); error != 0)
        return fail (error);
    keepOwnerAndMode();
    return linkIntoPlace();
}

juce::Result ReplacementFile::linkIntoPlace()
{
#if JUCE_WINDOWS
    const int closeError = fdio::closeDescriptor (fd);
    fd = -1;
    if (closeError != 0)
        return fail (closeError);
    if (! MoveFileExW (temporaryPath.toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return failWith ("cannot replace the file (Windows error " + juce::String ((int) GetLastError()) + ")");
    temporaryPath.clear();
    return juce::Result::ok();
#else
    const SignalsHeld held;
    // An unnamed file gets its hidden name only now that it is complete; the
    // rename then replaces the target in one step, as for a named one.
    for (int attempt = 0; temporaryPath.isEmpty(); ++attempt)
    {
        if (attempt == kNameAttempts)
            return fail (EEXIST);
        const auto path = hiddenTemporaryPath (target);
        char ownDescriptor[32];
        std::snprintf (ownDescriptor, sizeof (ownDescriptor), "/proc/self/fd/%d", fd);
        int linked = ::linkat (AT_FDCWD, ownDescriptor, AT_FDCWD, path.toRawUTF8(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) // no /proc: the direct way needs a privilege, but try it
            linked = ::linkat (fd, "", AT_FDCWD, path.toRawUTF8(), AT_EMPTY_PATH);
        if (linked == 0)
            temporaryPath = path;
        else if (errno != EEXIST)
            return fail (errno);
    }

    const int closeError = fdio::closeDescriptor (fd);
    fd = -1;
    if (closeError != 0)
        return fail (closeError);
    if (::rename (temporaryPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return fail (errno);
    temporaryPath.clear();
    syncFolder (target.getParentDirectory());
    return juce::Result::ok();
#endif
}

juce::Result ReplacementFile::abandon (const juce::String& reason)
{
    return failure.errorNumber != 0 ? fail (failure.errorNumber) : failWith (reason);
}

juce::Result ReplacementFile::replaceWithData (const juce::File& target, const void* data, size_t numBytes)
{
    ReplacementFile file (target);
    if (auto opened = file.open(); opened.failed())
        return opened;
    file.createStream()->write (data, numBytes);
    return file.commit();
}
} // namespace pq
