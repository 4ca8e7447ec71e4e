#pragma once
// A named paper size in inches, with the text encoding of the user's custom sizes.
#include <QList>
#include <QString>
#include <memory>

class PageSizeTag;
using PageSizeTagPtr = std::shared_ptr<PageSizeTag>;

class PageSizeTag {
public:
    PageSizeTag() = default;
    PageSizeTag(double width, double height, const QString& name, bool custom);
    // Decodes an encoded text; see decode.
    explicit PageSizeTag(const QString& encoded);
    virtual ~PageSizeTag() = default;

    bool custom = false;
    double height = 0;
    QString name;
    double width = 0;

    // Overwrites the four fields from an encoded text. False, with the record
    // unchanged, when the text is not Base64 of four blank-separated fields.
    virtual bool decode(const QString& encoded);
    virtual QString encode() const;
    virtual bool isPage(double width, double height) const;

    // A record from one stored entry, nullptr when it does not decode.
    static PageSizeTagPtr fromEncoded(const QString& encoded);
    // Records from the stored value (entries joined by single blanks); entries
    // that do not decode are skipped.
    static QList<PageSizeTagPtr> listFromStored(const QString& stored);
};
