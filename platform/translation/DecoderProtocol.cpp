/*
 * Carries one Message per packet, with up to two descriptors beside it as SCM_RIGHTS data. Send
 * packs the descriptors it is given, and Receive unpacks them and accepts a packet only when it is
 * exactly one whole Message. Both ends therefore need the same struct layout.
 */
#include "DecoderProtocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace pellorin::translation::decoder {

bool Send(int socket, const Message& message, int file, int second)
{
    iovec bytes{const_cast<Message*>(&message), sizeof(message)};
    int files[2];
    size_t count = 0;
    // Negative descriptors are skipped and the rest close up: with file -1 and second 7, only 7 is
    // sent, and the receiver gets it as its file.
    for (const int passed : {file, second}) {
        if (passed >= 0)
            files[count++] = passed;
    }
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(files))] = {};
    msghdr header{};
    header.msg_iov = &bytes;
    header.msg_iovlen = 1;
    if (count > 0) {
        header.msg_control = control;
        header.msg_controllen = CMSG_SPACE(count * sizeof(int));
        cmsghdr* rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(count * sizeof(int));
        memcpy(CMSG_DATA(rights), files, count * sizeof(int));
    }
    ssize_t sent;
    do
        sent = sendmsg(socket, &header, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == ssize_t(sizeof(message));
}

int Receive(int socket, Message& message, int& file, int& second)
{
    file = -1;
    second = -1;
    iovec bytes{&message, sizeof(message)};
    // Room for more descriptors than a message carries, so that extra ones are seen (and
    // closed) rather than silently cut.
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
    msghdr header{};
    header.msg_iov = &bytes;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof(control);
    // MSG_DONTWAIT turns an empty queue into -1 at once, so a caller that wants to wait polls
    // first, as Next does.
    const ssize_t got = recvmsg(socket, &header, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return -1;
    int files = 0;
    // After a failed recvmsg the control buffer was never filled, so got >= 0 keeps the loop from
    // reading it.
    for (cmsghdr* part = CMSG_FIRSTHDR(&header); got >= 0 && part != nullptr; part = CMSG_NXTHDR(&header, part)) {
        if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_RIGHTS)
            continue;
        const size_t count = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; i++) {
            int received;
            memcpy(&received, CMSG_DATA(part) + i * sizeof(int), sizeof(int));
            if (files == 0)
                file = received;
            else if (files == 1)
                second = received;
            else
                close(received);
            files++;
        }
    }
    const bool whole = got == ssize_t(sizeof(message)) && (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0;
    // A closed peer (got is 0) ends here too. Descriptors that arrived already belong to this
    // process and would leak if left open: of three, the loop closed the third and this closes the
    // first two.
    if (!whole || files > 2) {
        for (int* passed : {&file, &second}) {
            if (*passed >= 0)
                close(*passed);
            *passed = -1;
        }
        return 0;
    }
    return 1;
}

}   // namespace pellorin::translation::decoder
