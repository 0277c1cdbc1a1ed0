/*
 * Gives policy tests a private folder tree and writes property lists into it. The constructor
 * builds the folders and redirects the product's readers, the write functions turn values into XML
 * and put the files in place, and the destructor ends the redirect. The files themselves stay on
 * disk afterwards.
 */
#pragma once

#include "platform/PropertyList.h"
#include "policy/PolicyFiles.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder standing in for "/" that holds the policy files, owned by the test's own user; the
// product's readers are pointed at it for as long as the object lives.
class PolicyTestRoot {
public:
    // mkpath() creates folders under the process umask, and a umask of 002 would give 0775, which
    // the marker reader refuses. The explicit 0755 keeps the result the same on different
    // machines.
    PolicyTestRoot() {
        root_ = TestEnvironment::home() + "/root";
        QDir().mkpath(root_ + "/etc/corvane");
        for (const QString& folder : {root_, root_ + "/etc", root_ + "/etc/corvane"})
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        files_.root = root_;
        files_.owner = ::getuid();
        PolicyFiles::overrideForTesting(files_);
    }
    // Clears the override instead of restoring an earlier one, so when two objects overlap, the
    // end of one also ends the redirect of the other. A copy would do the same, hence the deleted
    // copy operations.
    ~PolicyTestRoot() { PolicyFiles::overrideForTesting(std::nullopt); }
    PolicyTestRoot(const PolicyTestRoot&) = delete;
    PolicyTestRoot& operator=(const PolicyTestRoot&) = delete;

    const PolicyFiles& files() const { return files_; }
    QString root() const { return root_; }
    QString preferencesPath() const { return files_.preferences(); }
    QString markerPath() const { return files_.marker(); }

    // Replaces the file by a new one (a new inode, as an installer would write it).
    static void write(const QString& path, const QByteArray& bytes, mode_t mode = 0644) {
        // The mode is set while the file still has its temporary name, so a reader does not find
        // it at path with the wrong one.
        const QString temporary = path + ".new";
        QFile::remove(temporary);
        QFile file(temporary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ::chmod(QFile::encodeName(temporary).constData(), mode);
        // Unlike QFile::rename(), the system call replaces an existing file.
        ASSERT_EQ(
            ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()),
            0);
    }

    void writePreferences(const QByteArray& bytes) { write(preferencesPath(), bytes); }
    void writeMarker(const QByteArray& bytes) { write(markerPath(), bytes); }
    // Wraps the policy under the ManagedPolicy key; the argument is the policy alone, not the
    // whole preferences document.
    void writePolicy(const PropertyList::Dictionary& policy) {
        writePreferences(
            xml(PropertyList::dictionary({{"ManagedPolicy", PropertyList::dictionary(policy)}})));
    }
    void writeValidMarker() {
        writeMarker(
            xml(PropertyList::dictionary({{"SchemaVersion", PropertyList::integer(1)},
                                          {"Enrollment", PropertyList::string("enterprise")}})));
    }

    // A small XML writer for the value types the tests use.
    static QByteArray xml(const PropertyList& value) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" +
               element(value) + "</plist>\n";
    }

private:
    static QByteArray escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }
    // Calls itself for array items and dictionary values, so nesting works to the depth of the
    // value.
    static QByteArray element(const PropertyList& value) {
        switch (value.type()) {
        case PropertyList::Type::Boolean:
            return value.toBoolean() ? "<true/>\n" : "<false/>\n";
        case PropertyList::Type::Integer:
            return "<integer>" + QByteArray::number(value.toInteger()) + "</integer>\n";
        case PropertyList::Type::Real:
            return "<real>" + QByteArray::number(value.toReal()) + "</real>\n";
        case PropertyList::Type::String:
            return "<string>" + escaped(value.toString()) + "</string>\n";
        case PropertyList::Type::Array: {
            QByteArray out = "<array>\n";
            for (const auto& item : value.toArray())
                out += element(item);
            return out + "</array>\n";
        }
        case PropertyList::Type::Dictionary: {
            QByteArray out = "<dict>\n";
            for (const auto& [key, item] : value.toDictionary())
                out += "<key>" + escaped(key) + "</key>\n" + element(item);
            return out + "</dict>\n";
        }
        // An unsupported type fails the test and adds nothing to the output.
        default:
            ADD_FAILURE() << "type not written by the test writer";
            return {};
        }
    }

    QString root_;
    PolicyFiles files_;
};
