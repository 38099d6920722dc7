/*
 * Keeps the one backend of the process behind holder(): setInstance replaces it, and instance()
 * fills an empty holder with the null backend, so its callers always get an object.
 */
#include "platform/im/CImBackend.h"

#include "platform/im/CNullImBackend.h"

CImBackend::~CImBackend() = default;

int CImBackend::setConnectionLostCallback(KickedCallback onLost)
{
    Q_UNUSED(onLost)
    return Success;
}

std::unique_ptr<CImBackend> &CImBackend::holder()
{
    // Never destroyed: callbacks of static objects may still reach it at exit.
    static auto *backend = new std::unique_ptr<CImBackend>;
    return *backend;
}

CImBackend *CImBackend::instance()
{
    std::unique_ptr<CImBackend> &backend = holder();
    if (!backend)
        backend = std::make_unique<CNullImBackend>();
    return backend.get();
}

void CImBackend::setInstance(std::unique_ptr<CImBackend> backend)
{
    // The assignment destroys the previous backend, which ends the life of pointers instance()
    // returned earlier.
    holder() = std::move(backend);
}
