#pragma once
#include <sys/stat.h>

#include <functional>
#include <string>
#include <utility>

// What stands at the path an image-file layout's sheet is written to, and whether the layout may
// replace it. A layout keeps the identity of what it may replace there: its own sheet, as the worker
// that published it reported it, or the file the operator agreed to replace when storing it.
//
// An identity is the inode, size, modification time and change time of what stands at the path,
// and for a sheet a worker published the digest of the bytes it wrote. A file written in place
// changes its change time even when its modification time is put back, and a file system mounted
// again under another device number keeps it. Where a digest is kept, a regular file of the same
// size that differs in anything else (only its change time: a mode set again, a hard link made by a
// backup, access times put back; or its inode and times: a copy put back, a card mounted again) is
// known by what it holds: the same bytes are the layout's own. The file the operator agreed to
// replace is kept as a seen identity, which gets the digest of its bytes once a job has read them.
// Identities kept by earlier versions (without a digest; or device, inode, size, modification time)
// are still recognised.
//
// Agreeing to replace a file never makes the layout forget what it knew: the kept identity then
// holds several, separated by '|', the first of what the layout last knew to stand at the path (the
// file agreed to), the others of what it may still find of its own (its earlier sheet, hidden by a
// job that was interrupted as it published a sheet). A job that publishes a sheet keeps that one
// alone. A value of one identity, as every earlier version stored it, keeps its meaning.
namespace SheetFile {

// The identity of what st describes, with the digest of its content when known.
std::string IdentityOf(const struct stat& st, const std::string& digest = {});
// The identity of a file the layout did not write but may replace (the file the operator agreed
// to), with the digest a job read of it: judged as any identity with a digest.
std::string SeenIdentityOf(const struct stat& st, const std::string& digest);
// The seen identity of what stands at path itself (a link as the link), with the digest of a regular
// file that can be read; "" when nothing stands there or it cannot be looked at.
std::string SeenIdentityOf(const std::string& path);
// The identity of what stands at path itself (a link as the link), without a digest; "" when
// nothing stands there or it cannot be looked at.
std::string IdentityOf(const std::string& path);

// What a layout that kept `kept` keeps once the operator agreed to replace the thing whose identity
// (IdentityOf, as LookAt gives it) is `looked`: that thing's seen identity first, then every
// identity kept before, so that what a job of the layout left of its own stays its own. Without the
// mark of Unconfirmed: the thing at the path is the one agreed to.
std::string Agreed(const std::string& looked, const std::string& kept);
// What a layout keeps once a job published the sheet `now` while the thing it replaced stays
// hidden under the job's names (it could not be removed, nor renamed to a name of its own digest):
// `now` first, then `replaced`, so that the next job knows that thing as the layout's and removes it.
std::string WithReplaced(const std::string& now, const std::string& replaced);
// The kept identity with `now` first in place of `part` (one of those it holds), the others after
// it, and the mark of Unconfirmed where it stood: what the layout keeps once it knows the thing
// `part` described, at its path again, as `now`.
std::string Replaced(const std::string& kept, const std::string& part, const std::string& now);

// A kept identity after a job that may have published a sheet without the sheet's identity
// reaching the layout (the worker or the program ended while it ran): the thing kept stays the
// layout's own, and something else found at the path may be the sheet that job published.
std::string Unconfirmed(const std::string& kept);
bool IsUnconfirmed(const std::string& kept);
// The kept identity without the mark.
std::string Confirmed(const std::string& kept);
// What a worker tells in place of an identity where the layout keeps nothing any more: the job the
// unconfirmed mark came from published nothing.
inline constexpr char kNothingKept[] = "-";
// The following four answer for the first identity a kept one holds (what the layout last knew to
// stand at the path); given one identity, for that one.
// Whether a kept identity holds the digest of the file's content.
bool HasDigest(const std::string& kept);
// The digest a kept identity holds; "" for none.
std::string DigestIn(const std::string& kept);
// Whether a kept identity is of a sheet the layout wrote, known by its digest (not a seen one).
bool IsWritten(const std::string& kept);
// Whether an identity is a seen one (SeenIdentityOf, Agreed): a file the operator agreed to
// replace, marked unconfirmed or not.
bool IsSeen(const std::string& identity);

enum class Standing {
    Nothing,  // the path is free (or cannot be looked at: writing it fails with its own reason)
    Own,      // the thing whose identity the layout keeps
    Changed,  // the thing at the inode the layout keeps, changed since (content, size or times)
    Other,    // a file or link the layout may not replace
    Folder,   // a folder: never replaced
    Unreadable,  // a file that had to be read to be known and could not be (errno tells why)
};

// What st describes, for a layout that keeps the identity `kept` ("" for none; a kept identity
// marked unconfirmed counts as the identity itself): its own where it is any of the things kept.
// digestOf gives the digest of the file's content ("" with errno when it cannot be read); it is
// asked (once) only when a kept identity has one, the file is a regular file of the kept size and
// its inode or times differ. With changeTimeMoved (st describes the file after a move of its own,
// which moved its change time), the change time is not compared: the digest decides where one is
// kept.
Standing Judge(const std::string& kept, const struct stat& st, const std::function<std::string()>& digestOf,
               bool changeTimeMoved = false);
// Judge's answer, with the one identity among those kept that it rests on: the thing st was found
// to be (Own), or whose inode it stands at, changed (Changed); "" otherwise.
struct Judgement {
    SheetFile::Standing Standing = SheetFile::Standing::Other;
    std::string Kept;
};
Judgement JudgeKept(const std::string& kept, const struct stat& st, const std::function<std::string()>& digestOf,
                    bool changeTimeMoved = false);

// What stands at path for a layout that keeps the identity `kept` ("" for none).
Standing Check(const std::string& path, const std::string& kept);

// What a look at path found: its standing, the identity (without a digest) of what was judged, ""
// where nothing was there, for Unreadable the errno of reading it, and the kept identity the
// standing rests on (Judgement::Kept).
struct Look {
    SheetFile::Standing Standing = SheetFile::Standing::Nothing;
    std::string Identity;
    int Error = 0;
    std::string Kept;
};
Look LookAt(const std::string& path, const std::string& kept);

// What one job of a layout that keeps the identity `kept` may replace at its sheet's path, and
// remove of what its interrupted jobs left under their hidden names.
class Replacing {
public:
    explicit Replacing(std::string kept) : kept_(std::move(kept)) {}

    // Publishing's question (files::MayReplace): whether what st describes (reached through fd) is
    // the thing kept; with moved, whether what the act took out is still the thing accepted.
    // Where the kept identity has no digest, the regular file accepted is read, so that what the act
    // takes out is compared by its bytes; what cannot be read, and what is no regular file (a link,
    // a pipe), is compared by what lstat shows, and a link is replaced itself, never its target.
    bool MayReplace(const struct stat& st, int fd, bool moved);
    // Why the last MayReplace said no: its standing, and for Unreadable the errno; Nothing where it
    // did not refuse.
    const Look& Refusal() const { return refusal_; }
    // The identity the layout keeps after a job that published nothing, where that job read the
    // digest of the file it accepted and the act took out that very file (the act was then undone:
    // its change time moved): the seen identity read first (Replaced); "" otherwise.
    std::string ToKeep() const;

    // Whether a file left under a hidden name of the layout's jobs is its own: a sheet whose
    // identity it keeps, or a file it may replace (st as lstat describes it; digestOf as for Judge).
    // Its change time is not compared: the move to the hidden name moved it.
    bool MayRemove(const struct stat& st, const std::function<std::string()>& digestOf) const;
    // The same, with the identity among those kept it was found to be; "" where it is not the
    // layout's own.
    std::string OwnAs(const struct stat& st, const std::function<std::string()>& digestOf) const;

private:
    bool Refuse(const Judgement& judged, const struct stat& st);

    std::string kept_;
    std::string matched_;   // the identity among those kept that the thing accepted was found to be
    std::string accepted_;  // the identity the act's check compares with
    std::string learned_;   // a seen identity read for a kept one without a digest
    bool confirmed_ = false;  // what the act took out was what was accepted
    Look refusal_;
};

}  // namespace SheetFile
