/*
 * Resolves the network library's factory by name when first asked and wraps the socket it builds
 * in a unique_ptr. A failed resolve gives an empty pointer, with the loader's reason in error.
 */
#include "link/NetworkSocket.h"

#include "utility/OnDemandLibrary.h"

std::unique_ptr<NetworkSocket> NetworkSocket::Make(std::function<void()> readyRead,
                                                   std::function<void()> gone, QString* error)
{
    const auto make = reinterpret_cast<Entry>(OnDemandLibrary::Resolve(
        QStringLiteral("libtarnix2-network.so"), "Tarnix2NetworkSocket", error));
    return std::unique_ptr<NetworkSocket>(make ? make(std::move(readyRead), std::move(gone))
                                               : nullptr);
}
