#ifndef CEXEAUTOSETTING_H
#define CEXEAUTOSETTING_H

// The "start with the session" choice as the settings file keeps it.
class CExeAutoSetting
{
public:
    static bool read();
    static void write(bool on);
};

#endif // CEXEAUTOSETTING_H
