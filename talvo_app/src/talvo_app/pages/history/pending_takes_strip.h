#pragma once

#include "orvel_utils/data_subject/subscription.h"
#include "talvo_app/blocs/pending/pending_takes_bloc.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvel {
class Button;
}

namespace talvo {

class TalvoAudioPlayer;

// One take that waits for its transcript: when it was spoken, how long, why it is not sent, a play
// control and "Erneut senden" / "Verwerfen". Without readable audio only "Verwerfen" is offered.
class PendingTakeTile : public QWidget {
    Q_OBJECT

public:
    PendingTakeTile(PendingTake take, bool audioReadable, std::shared_ptr<PendingTakesBloc> bloc,
                    QWidget* parent = nullptr);

    const PendingTake& take() const { return take_; }
    bool audioReadable() const { return audioReadable_; }
    QString infoText() const;
    QString reasonText() const;

    static QString discardQuestion(const PendingTake& take);

private:
    void togglePlay();

    PendingTake take_;
    bool audioReadable_;
    std::shared_ptr<PendingTakesBloc> bloc_;
    std::shared_ptr<TalvoAudioPlayer> player_;
    orvel::Button* play_ = nullptr;
};

// The pending takes of the signed-in account, oldest first, above the recording control; hidden while
// there are none.
class PendingTakesStrip : public QWidget {
    Q_OBJECT

public:
    // `parent` must sit below the signed-in core's providers.
    explicit PendingTakesStrip(QWidget* parent);
    PendingTakesStrip(std::shared_ptr<PendingTakesBloc> bloc, QWidget* parent = nullptr);

    QList<PendingTakeTile*> tiles() const;

private:
    void showTakes(const QList<PendingTake>& takes);

    std::shared_ptr<PendingTakesBloc> bloc_;
    QVBoxLayout* column_;
    std::optional<orvel::Subscription> subscription_;
};

} // namespace talvo
