#ifndef CIMBACKENDCHOICE_H
#define CIMBACKENDCHOICE_H

// Installs the messaging backend the deployment settings name: the loopback
// backend against the configured hub, or the null backend when the hub
// address is set empty.
class CImBackendChoice
{
public:
    CImBackendChoice() = delete;

    static void installFromSettings();
};

#endif // CIMBACKENDCHOICE_H
