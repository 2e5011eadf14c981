#pragma once

// The asset-mapping catalog: game records name their pictures by logical ids (a character
// image id, a location id, a chat stamp id); the built-in file "assets/data/assetMappings.json"
// maps a category and an id to an asset path. Pictures are then drawn from the downloaded copy
// of that path when the asset cache keeps one, else from the built-in asset.

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QString>

class AssetMappingCatalog
{
public:
    // Loads the catalog once. Completes at once when a catalog with entries is in force;
    // otherwise every call shares one load, which reads the file at most once and, once failed,
    // stays failed (with an AssetDataException carrying the reason).
    static QFuture<void> load();

    // The catalog in force: empty until a load succeeded.
    static const AssetMappingCatalog &current();

    // The asset path for a category and an id, or the empty text when either is absent.
    QString resolve(const QString &category, const QString &id) const;

private:
    using Table = QHash<QString, QString>;

    AssetMappingCatalog() = default;
    explicit AssetMappingCatalog(QHash<QString, Table> tables) : m_tables(std::move(tables)) {}

    bool valuesAreLoaded() const { return !m_tables.isEmpty(); }

    QHash<QString, Table> m_tables;
    friend struct AssetMappingCatalogLoader;
};

// resolve() on the catalog in force. The empty text means "no picture".
QString assetPathFor(const QString &category, const QString &id);

// Where the picture of an asset path comes from: the downloaded file when the asset cache keeps
// one, else the built-in asset. A broken downloaded file does not fall back.
struct GameAssetImageSource
{
    enum class Kind
    {
        DownloadedFile,
        BuiltIn
    };

    Kind kind = Kind::BuiltIn;
    QString filePath;  // absolute

    // The decoded picture (shared cache); a null image when it cannot be loaded.
    QImage image() const;
};

GameAssetImageSource gameAssetImageProvider(const QString &assetPath);

// The decoded picture of an asset path (from gameAssetImageProvider); a null image for the
// empty path and for a picture that cannot be loaded.
QImage gameAssetPicture(const QString &assetPath);

// The picture of an asset path for a view that keeps its own copy in device pixels: it holds
// the path, the file the picture comes from and the picture's size, not the decoded picture,
// which it takes from the shared cache when asked (decoded again when the cache's budget let
// it go). So the decoded pictures a screen shows are bounded by the cache's budget.
class AssetPicture
{
public:
    // Follows `assetPath`; true when it names another picture than before: another path,
    // another file (a downloaded copy), or the same file replaced. Deciding that decodes
    // nothing; a new picture is decoded once, for its size.
    bool setAssetPath(const QString &assetPath);
    QString assetPath() const { return m_assetPath; }
    // No picture: the empty path, or a picture that cannot be loaded.
    bool isNull() const { return m_size.isEmpty(); }
    QSize size() const { return m_size; }
    // The decoded picture, from the shared cache.
    QImage picture() const;

private:
    QString m_assetPath;
    QString m_filePath;
    qint64 m_generation = -1;
    QSize m_size;
};
