#ifndef REMEMBEREDUSER_H
#define REMEMBEREDUSER_H

#include <QString>

#include <functional>

// The remembered-user file "user_zvk.dat" in the working folder: a QDataStream
// (version 10) holding the user name and, when the user asked for it, the
// Base64 text of the password's UTF-8 bytes (for ASCII passwords these are the
// Latin-1 bytes earlier versions wrote, so old files read the same).
class RememberedUser
{
public:
    QString userName;
    QString password;
    bool rememberPassword = false;

    static QString filePath();

    // False when the file is missing or empty; the fields are then untouched.
    // A write still under way (writing) ends first.
    static bool read(RememberedUser *user);
    // Writes the user name, and the password only when rememberPassword is set,
    // whole or not at all (WholeFile).
    static bool write(const RememberedUser &user);
    // The same as work for another thread, so that the sign-in window never
    // waits for the disk (the working folder may lie on a share): the write
    // counts as under way from now on, and the work returned (run once)
    // writes the latest user handed here. read() and waitForWrites wait for
    // it.
    static std::function<void()> writing(const RememberedUser &user);
    // Returns once no write handed out by writing() is under way; called
    // before the program ends without the application's end.
    static void waitForWrites();

    static QString encodePassword(const QString &password);
    static QString decodePassword(const QString &stored);
};

#endif // REMEMBEREDUSER_H
