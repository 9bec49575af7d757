export interface RecordButtonProps {
  isRecording: boolean;
  onClick?: () => void;
  disabled?: boolean;
  /** The accessible name; the button shows no text. */
  label?: string;
}

/** The round record button: a white dot on the primary colour, or a white square on red with a pulsing ring. */
export function RecordButton({ isRecording, onClick, disabled, label }: RecordButtonProps) {
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled}
      aria-label={label}
      aria-pressed={isRecording}
      className={`relative flex h-16 w-16 shrink-0 items-center justify-center rounded-full shadow-lg transition-transform duration-200 hover:scale-105 focus-visible:outline-none focus-visible:ring-4 focus-visible:ring-ring/40 disabled:pointer-events-none disabled:opacity-50 ${
        isRecording ? "bg-red-500 shadow-red-500/30" : "bg-primary shadow-primary/30"
      }`}
    >
      {isRecording && (
        // Grows to 1.5× while it fades from 0.8 to nothing, every 1.5 s (common/motion/motion.css).
        <span aria-hidden className="motion-ring-pulse absolute inset-0 rounded-full border-2 border-red-500" />
      )}
      {isRecording ? (
        <span aria-hidden className="h-5 w-5 scale-[0.8] rounded-sm bg-white" />
      ) : (
        <span aria-hidden className="h-5 w-5 rounded-full bg-white" />
      )}
    </button>
  );
}
